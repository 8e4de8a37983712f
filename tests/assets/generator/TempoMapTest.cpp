/*
 * Checks that a tempo map converts beats to seconds and back, across a tempo change and before the
 * first stated tempo.
 */
#include "TempoMap.h"

#include <gtest/gtest.h>

namespace contentgen {
namespace {

TEST(TempoMap, ConvertsAcrossATempoChange) {
    // Beat 64 at 100 BPM falls at 64 * 0.6 = 38.4 s; from there a beat lasts 60 / 140 s.
    const TempoMap map({{0, 100}, {64, 140}});
    EXPECT_DOUBLE_EQ(map.SecondsAt(0), 0);
    EXPECT_DOUBLE_EQ(map.SecondsAt(1), 0.6);
    EXPECT_DOUBLE_EQ(map.SecondsAt(64), 38.4);
    EXPECT_DOUBLE_EQ(map.SecondsAt(78), 38.4 + 14 * 60.0 / 140);
    EXPECT_DOUBLE_EQ(map.SegmentStart(1), 38.4);
    for (double beat : {0.0, 0.5, 63.75, 64.0, 64.25, 150.0}) {
        EXPECT_NEAR(map.BeatAt(map.SecondsAt(beat)), beat, 1e-9) << beat;
    }
}

TEST(TempoMap, AddsAStartingTempoWhenNoneIsAtBeatZero) {
    const TempoMap map({{8, 60}});
    ASSERT_EQ(map.Segments().size(), 2u);
    EXPECT_DOUBLE_EQ(map.SecondsAt(8), 4);  // 120 BPM until beat 8
    EXPECT_DOUBLE_EQ(map.SecondsAt(9), 5);
}

}  // namespace
}  // namespace contentgen

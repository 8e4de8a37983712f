#include <gtest/gtest.h>

#include <vector>

#include "game/level/TempoMap.h"

namespace {

using InLevel::KeyPoint;
using InLevel::TempoMap;

enum class Conversion { SecondsToBeats, BeatsToSeconds, SecondsRangeToBeats, BeatsRangeToSeconds };

struct TempoCase {
    const char* name;
    std::vector<KeyPoint> keys;
    float bpm;
    Conversion conversion;
    double from;
    double to;  // the range's end; unused by the point conversions
    float expected;
};

// 120 BPM doubling at beat 8, which falls at 4 s.
const std::vector<KeyPoint> kDoubling{{0, 1, 0, 0}, {8, 2, 0, 4}};
// One key at beat 4 / 2 s: everything before it runs at its tempo backwards.
const std::vector<KeyPoint> kLateFirstKey{{4, 1, 0, 2}};

class TempoMapConversions : public testing::TestWithParam<TempoCase> {};

// Answers worked out by hand: before beat 8 a beat is 0.5 s, after it 0.25 s.
TEST_P(TempoMapConversions, GiveTheKnownAnswer) {
    const TempoCase& c = GetParam();
    const TempoMap map(c.keys, c.bpm);
    float got = 0;
    switch (c.conversion) {
        case Conversion::SecondsToBeats:
            got = map.RealTimeToChartTime(c.from);
            break;
        case Conversion::BeatsToSeconds:
            got = map.ChartTimeToRealTime(c.from);
            break;
        case Conversion::SecondsRangeToBeats:
            got = map.RealTimeRangeToChartTime(c.from, c.to);
            break;
        case Conversion::BeatsRangeToSeconds:
            got = map.ChartTimeRangeToRealTime(c.from, c.to);
            break;
    }
    EXPECT_FLOAT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TempoMapConversions,
    testing::Values(
        TempoCase{"TwoSecondsIsBeat4", kDoubling, 120, Conversion::SecondsToBeats, 2, 0, 4},
        TempoCase{"FiveSecondsIsBeat12", kDoubling, 120, Conversion::SecondsToBeats, 5, 0, 12},
        TempoCase{"TheChangeItself", kDoubling, 120, Conversion::SecondsToBeats, 4, 0, 8},
        TempoCase{"BeforeTheStartRunsBackwards", kDoubling, 120, Conversion::SecondsToBeats, -1, 0, -2},
        TempoCase{"Beat10Is4Point5Seconds", kDoubling, 120, Conversion::BeatsToSeconds, 10, 0, 4.5f},
        TempoCase{"Beat3Is1Point5Seconds", kDoubling, 120, Conversion::BeatsToSeconds, 3, 0, 1.5f},
        TempoCase{"BeatMinus2IsMinus1Second", kDoubling, 120, Conversion::BeatsToSeconds, -2, 0, -1},
        TempoCase{"EmptyMapSeconds", {}, 150, Conversion::SecondsToBeats, 2, 0, 5},
        TempoCase{"EmptyMapBeats", {}, 150, Conversion::BeatsToSeconds, 5, 0, 2},
        TempoCase{"EmptyMapRange", {}, 150, Conversion::SecondsRangeToBeats, 1, 3, 5},
        TempoCase{"EmptyMapBeatRange", {}, 150, Conversion::BeatsRangeToSeconds, 5, 10, 2},
        TempoCase{"LateKeyBackwards", kLateFirstKey, 120, Conversion::SecondsToBeats, 0, 0, 0},
        TempoCase{"LateKeyBeatBackwards", kLateFirstKey, 120, Conversion::BeatsToSeconds, 0, 0, 0},
        // Across the change a range is the difference of the two ends.
        TempoCase{"SecondsRangeAcrossTheChange", kDoubling, 120, Conversion::SecondsRangeToBeats, 2, 5, 8},
        TempoCase{"BeatRangeAcrossTheChange", kDoubling, 120, Conversion::BeatsRangeToSeconds, 4, 12, 3},
        TempoCase{"SecondsRangeAfterTheChange", kDoubling, 120, Conversion::SecondsRangeToBeats, 4.5, 5, 2},
        // Backwards, the end keeps the start's key: 2 s read at 240 BPM from 4 s is beat 0, not 4.
        TempoCase{"BackwardsSecondsRangeKeepsTheStartsKey", kDoubling, 120, Conversion::SecondsRangeToBeats,
                  5, 2, -12},
        TempoCase{"BackwardsBeatRangeKeepsTheStartsKey", kDoubling, 120, Conversion::BeatsRangeToSeconds, 12,
                  4, -2}),
    [](const testing::TestParamInfo<TempoCase>& info) { return info.param.name; });

}  // namespace

/*
 * Checks two rules of chart data: when a challenge time span counts as active, and what mirroring
 * a chart changes. The span rule runs as a table of start, end and time. The mirror tests parse
 * one JSON chart with ChartReader::Read, call Mirror on the result and check it field by field or
 * through the text that ChartReader::Write gives. Comparing written text covers fields that no
 * single expectation names.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/level/chart/ChartReader.h"

using InLevel::ChallengeTime;
using InLevel::Chart;
using InLevel::ChartReader;

namespace {

struct SpanCase {
    float start, end, time;
    bool active;
};

class ChallengeTimeSpan : public ::testing::TestWithParam<SpanCase> {};

TEST_P(ChallengeTimeSpan, IsActiveFromItsStartUntilBeforeItsEnd) {
    const SpanCase& c = GetParam();
    ChallengeTime span;
    span.start = c.start;
    span.end = c.end;
    EXPECT_EQ(span.IsActiveAt(c.time), c.active) << c.start << ".." << c.end << " at " << c.time;
}

// The start belongs to the span and the end does not, so 2..4 holds 2 and 3.999 but not 4. With
// equal ends, as in 3..3 at 3, nothing is inside, and the reversed span 4..2 is inactive even at
// 3, which lies between its ends.
INSTANTIATE_TEST_SUITE_P(Cases, ChallengeTimeSpan,
                         ::testing::Values(SpanCase{0, 0, 0, false}, SpanCase{3, 3, 3, false},
                                           SpanCase{2, 4, 2, true}, SpanCase{2, 4, 3.999f, true},
                                           SpanCase{2, 4, 4, false}, SpanCase{2, 4, 1.999f, false},
                                           SpanCase{4, 2, 3, false}));

// The x positions mix signs and include zeros, and they sit in the three places Mirror changes:
// line points, canvas moves and the camera move. The other fields carry nonzero values too, so an
// unwanted negation would show.
constexpr const char* kMirrorChart = R"({
    "bPM": 120,
    "bpmShifts": [{"time": 0, "value": 1}, {"time": 8, "value": 2, "floorPosition": 4}],
    "canvasMoves": [
        {"index": 0, "xPositionKeyPoints": [{"time": 0, "value": 0.5}, {"time": 4, "value": -0.125}],
         "speedKeyPoints": [{"time": 0, "value": 1.5}]},
        {"index": 1, "xPositionKeyPoints": [{"time": 0, "value": 0}]}],
    "cameraMove": {"scaleKeyPoints": [{"time": 0, "value": 1.25}],
                   "xPositionKeyPoints": [{"time": 0, "value": -0.1}, {"time": 2, "value": 0.3}]},
    "lines": [{"linePoints": [{"time": 0, "xPosition": 0.25, "color": {"r": 9, "g": 8, "b": 7, "a": 6}},
                              {"time": 4, "xPosition": -0.75, "canvasIndex": 1, "floorPosition": 3}],
               "notes": [{"type": 2, "time": 1, "floorPosition": 0.5, "otherInformations": [2, 1, 1.5]}]},
              {"linePoints": [{"time": 0, "xPosition": 0}]}]
})";

TEST(ChartMirror, NegatesEveryHorizontalPositionAndNothingElse) {
    std::string error;
    auto chart = ChartReader::Read(kMirrorChart, error);
    ASSERT_TRUE(chart) << error;
    chart->Mirror();

    EXPECT_EQ(chart->lines[0].linePoints[0].xPosition, -0.25f);
    EXPECT_EQ(chart->lines[0].linePoints[1].xPosition, 0.75f);
    EXPECT_EQ(chart->lines[1].linePoints[0].xPosition, 0.0f);
    EXPECT_EQ(chart->canvasMoves[0].xPositionKeyPoints[0].value, -0.5f);
    EXPECT_EQ(chart->canvasMoves[0].xPositionKeyPoints[1].value, 0.125f);
    // Negation flips the sign and rounds nothing, so exact comparison works here: -0.1 as read
    // becomes exactly 0.1f.
    EXPECT_EQ(chart->cameraMove.xPositionKeyPoints[0].value, 0.1f);
    EXPECT_EQ(chart->cameraMove.xPositionKeyPoints[1].value, -0.3f);

    // Tempo, speeds, scale, times, floors, notes and colours stay.
    EXPECT_EQ(chart->cameraMove.scaleKeyPoints[0].value, 1.25f);
    EXPECT_EQ(chart->canvasMoves[0].speedKeyPoints[0].value, 1.5f);
    EXPECT_EQ(chart->bpmShifts[1].value, 2.0f);
    EXPECT_EQ(chart->canvasMoves[0].xPositionKeyPoints[1].time, 4.0f);
    EXPECT_EQ(chart->lines[0].linePoints[1].floorPosition, 3.0f);
    EXPECT_EQ(chart->lines[0].linePoints[0].color, (engine::Color32{9, 8, 7, 6}));
    EXPECT_EQ(chart->lines[0].notes[0].otherInformations, (std::vector<float>{2, 1, 1.5f}));

    // Only the x values differ from the chart as read.
    auto unmirrored = ChartReader::Read(kMirrorChart, error);
    ASSERT_TRUE(unmirrored);
    Chart expected = *unmirrored;
    expected.lines[0].linePoints[0].xPosition = -0.25f;
    expected.lines[0].linePoints[1].xPosition = 0.75f;
    // As floats 0.0f and -0.0f compare equal, but written text may show the sign. The expected
    // zeros are therefore negated as well, to match what Mirror leaves behind.
    expected.lines[1].linePoints[0].xPosition = -0.0f;
    expected.canvasMoves[0].xPositionKeyPoints[0].value = -0.5f;
    expected.canvasMoves[0].xPositionKeyPoints[1].value = 0.125f;
    expected.canvasMoves[1].xPositionKeyPoints[0].value = -0.0f;
    expected.cameraMove.xPositionKeyPoints[0].value = 0.1f;
    expected.cameraMove.xPositionKeyPoints[1].value = -0.3f;
    EXPECT_EQ(ChartReader::Write(*chart), ChartReader::Write(expected));
}

TEST(ChartMirror, TwiceRestoresTheChart) {
    std::string error;
    auto chart = ChartReader::Read(kMirrorChart, error);
    ASSERT_TRUE(chart) << error;
    const std::string before = ChartReader::Write(*chart);
    chart->Mirror();
    // Without this check a Mirror that did nothing would also pass the round trip below.
    EXPECT_NE(ChartReader::Write(*chart), before);
    chart->Mirror();
    EXPECT_EQ(ChartReader::Write(*chart), before);
}

}  // namespace

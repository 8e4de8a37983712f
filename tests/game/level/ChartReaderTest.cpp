/*
 * Feeds JSON texts to ChartReader and checks the chart it builds or the exact error it reports.
 * Members left out of a text keep their defaults, lists that are given replace the default ones,
 * and wrong types, out-of-range numbers or broken chart rules refuse the whole text. The accepting
 * tests go through ReadOk, which demands an empty error; the refusing tables compare the message,
 * including the path to the offending entry. A last test writes a chart and reads it back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/level/chart/ChartReader.h"

using engine::Color32;
using InLevel::Chart;
using InLevel::ChartReader;

namespace {

// Reads a text that must be accepted and hands back the chart. It uses EXPECT because gtest's
// ASSERT macros need a function returning void. After a failed read it returns a default chart, so
// the caller's checks go on and fail normally instead of dereferencing an empty optional.
Chart ReadOk(const std::string& json) {
    std::string error;
    auto chart = ChartReader::Read(json, error);
    EXPECT_TRUE(chart) << error;
    EXPECT_TRUE(error.empty());
    return chart.value_or(Chart{});
}

// Compares floats exactly, which works because a decimal from the text, once stored as float,
// equals the same literal with an f suffix. A failure is reported at these lines, so the values
// printed have to identify the key.
void ExpectKey(const InLevel::KeyPoint& key, float time, float value, int easeType, float floorPosition) {
    EXPECT_EQ(key.time, time);
    EXPECT_EQ(key.value, value);
    EXPECT_EQ(key.easeType, easeType);
    EXPECT_EQ(key.floorPosition, floorPosition);
}

// The defaults are not simply empty lists. A text that names nothing still gives two themes of
// three colours, one span of zero length, one tempo key with value 1, one canvas and a camera with
// a key in both of its lists. Only the lines are empty. Code that uses a chart can rely on these
// entries when the text leaves the members out.
TEST(ChartReader, AnEmptyObjectGivesEveryDefault) {
    const Chart chart = ReadOk("{}");
    EXPECT_EQ(chart.fileVersion, 0);
    // A missing name is kept apart from an empty one, so the field is an optional without a value
    // here.
    EXPECT_FALSE(chart.songsName.has_value());
    ASSERT_EQ(chart.themes.size(), 2u);
    for (const auto& theme : chart.themes) {
        EXPECT_EQ(theme.colorsList,
                  (std::vector<Color32>{{255, 255, 255, 255}, {0, 192, 255, 255}, {0, 192, 255, 255}}));
    }
    ASSERT_EQ(chart.challengeTimes.size(), 1u);
    EXPECT_EQ(chart.challengeTimes[0].start, 0);
    EXPECT_EQ(chart.challengeTimes[0].end, 0);
    EXPECT_EQ(chart.challengeTimes[0].checkPoint, 0);
    EXPECT_EQ(chart.challengeTimes[0].transTime, 0.5f);
    EXPECT_EQ(chart.bPM, 0);
    ASSERT_EQ(chart.bpmShifts.size(), 1u);
    // The default key has value 1, not 0, and the speed and scale keys below do the same; the x
    // position keys start at 0.
    ExpectKey(chart.bpmShifts[0], 0, 1, 0, 0);
    EXPECT_EQ(chart.offset, 0);
    EXPECT_TRUE(chart.lines.empty());
    ASSERT_EQ(chart.canvasMoves.size(), 1u);
    EXPECT_EQ(chart.canvasMoves[0].index, 0);
    ASSERT_EQ(chart.canvasMoves[0].xPositionKeyPoints.size(), 1u);
    ExpectKey(chart.canvasMoves[0].xPositionKeyPoints[0], 0, 0, 0, 0);
    ASSERT_EQ(chart.canvasMoves[0].speedKeyPoints.size(), 1u);
    ExpectKey(chart.canvasMoves[0].speedKeyPoints[0], 0, 1, 0, 0);
    ASSERT_EQ(chart.cameraMove.scaleKeyPoints.size(), 1u);
    ExpectKey(chart.cameraMove.scaleKeyPoints[0], 0, 1, 0, 0);
    ASSERT_EQ(chart.cameraMove.xPositionKeyPoints.size(), 1u);
    ExpectKey(chart.cameraMove.xPositionKeyPoints[0], 0, 0, 0, 0);
}

// Gives most members values of their own, so that a member read into the wrong field or skipped
// shows up. A few are left out on purpose to show defaults next to given values in the same chart.
TEST(ChartReader, AFullChartReadsEveryField) {
    const Chart chart = ReadOk(R"({
        "fileVersion": 3, "songsName": "潮汐之間", "bPM": 140.5, "offset": -0.25,
        "themes": [{"colorsList": [{"r":1,"g":2,"b":3,"a":4}, {"r":5,"g":6,"b":7,"a":8},
                                   {"r":9,"g":10,"b":11,"a":12}]}],
        "challengeTimes": [{"checkPoint": 7, "start": 8, "end": 16, "transTime": 0.25}],
        "bpmShifts": [{"time": 0, "value": 1, "easeType": 0, "floorPosition": 0},
                      {"time": 8, "value": 2, "easeType": 1, "floorPosition": 4}],
        "canvasMoves": [{"index": 0, "xPositionKeyPoints": [{"time": 0, "value": 0.1, "easeType": 6}],
                         "speedKeyPoints": [{"time": 0, "value": 1.5, "floorPosition": 0}]},
                        {"index": 1}],
        "cameraMove": {"scaleKeyPoints": [{"time": 2, "value": 1.25}]},
        "lines": [{
            "linePoints": [{"time": 0, "xPosition": 0.25, "color": {"r":200,"g":100,"b":50,"a":25},
                            "easeType": 3, "canvasIndex": 1, "floorPosition": 0.5},
                           {"time": 4, "xPosition": -0.25, "canvasIndex": 0, "floorPosition": 2}],
            "notes": [{"type": 0, "time": 1, "floorPosition": 1.5},
                      {"type": 1, "time": 1.5, "floorPosition": 1.75, "otherInformations": []},
                      {"type": 2, "time": 2, "floorPosition": 2, "otherInformations": [3, 1.4, 3.5]}],
            "judgeRingColor": [{"startColor": {"r":255,"g":0,"b":0,"a":255},
                                "endColor": {"r":0,"g":255,"b":0,"a":128}, "time": 0.5}],
            "lineColor": [{"time": 1}]
        }]
    })");
    EXPECT_EQ(chart.fileVersion, 3);
    EXPECT_EQ(chart.songsName, "潮汐之間");
    EXPECT_EQ(chart.bPM, 140.5f);
    EXPECT_EQ(chart.offset, -0.25f);
    // The list in the text replaces the two default themes and is not added to them.
    ASSERT_EQ(chart.themes.size(), 1u);
    EXPECT_EQ(chart.themes[0].colorsList[2], (Color32{9, 10, 11, 12}));
    ASSERT_EQ(chart.challengeTimes.size(), 1u);
    EXPECT_EQ(chart.challengeTimes[0].checkPoint, 7);
    EXPECT_EQ(chart.challengeTimes[0].transTime, 0.25f);
    ASSERT_EQ(chart.bpmShifts.size(), 2u);
    // The arguments are time 8, value 2, ease type 1 and floor position 4, matching the second key
    // in the text.
    ExpectKey(chart.bpmShifts[1], 8, 2, 1, 4);
    ASSERT_EQ(chart.canvasMoves.size(), 2u);
    // The text gives this key no floor position, so the last argument is the default 0.
    ExpectKey(chart.canvasMoves[0].xPositionKeyPoints[0], 0, 0.1f, 6, 0);
    ExpectKey(chart.canvasMoves[0].speedKeyPoints[0], 0, 1.5f, 0, 0);
    // A canvas given without its key lists keeps the default ones.
    EXPECT_EQ(chart.canvasMoves[1].index, 1);
    ExpectKey(chart.canvasMoves[1].speedKeyPoints.at(0), 0, 1, 0, 0);
    // The camera's scale keys are replaced; its x keys stay the default.
    ASSERT_EQ(chart.cameraMove.scaleKeyPoints.size(), 1u);
    ExpectKey(chart.cameraMove.scaleKeyPoints[0], 2, 1.25f, 0, 0);
    ExpectKey(chart.cameraMove.xPositionKeyPoints.at(0), 0, 0, 0, 0);

    ASSERT_EQ(chart.lines.size(), 1u);
    const auto& line = chart.lines[0];
    ASSERT_EQ(line.linePoints.size(), 2u);
    EXPECT_EQ(line.linePoints[0].xPosition, 0.25f);
    EXPECT_EQ(line.linePoints[0].color, (Color32{200, 100, 50, 25}));
    EXPECT_EQ(line.linePoints[0].easeType, 3);
    EXPECT_EQ(line.linePoints[0].canvasIndex, 1);
    EXPECT_EQ(line.linePoints[0].floorPosition, 0.5f);
    EXPECT_EQ(line.linePoints[1].color, (Color32{0, 0, 0, 255}))
        << "a point without a colour is opaque black";
    ASSERT_EQ(line.notes.size(), 3u);
    EXPECT_EQ(line.notes[1].type, 1);
    // The first note leaves the list out and the second gives an empty one; both are valid because
    // a tap or drag needs no further values.
    EXPECT_TRUE(line.notes[0].otherInformations.empty());
    EXPECT_TRUE(line.notes[2].IsHold());
    // For a hold these are end time 3, end canvas 1.4 and end floor position 3.5. The canvas stays
    // 1.4 in the chart; rounding it to canvas 1 serves only to check that the canvas exists.
    EXPECT_EQ(line.notes[2].otherInformations, (std::vector<float>{3, 1.4f, 3.5f}));
    ASSERT_EQ(line.judgeRingColor.size(), 1u);
    EXPECT_EQ(line.judgeRingColor[0].endColor, (Color32{0, 255, 0, 128}));
    EXPECT_EQ(line.judgeRingColor[0].time, 0.5f);
    ASSERT_EQ(line.lineColor.size(), 1u);
    // The entry gives nothing but a time, so both colours fall back to opaque black.
    EXPECT_EQ(line.lineColor[0].startColor, (Color32{0, 0, 0, 255}));
    EXPECT_EQ(line.lineColor[0].endColor, (Color32{0, 0, 0, 255}));
}

// A text that must be accepted, with a check of what it gives. The check gets a chart that ReadOk
// has already verified as read without an error.
struct AcceptCase {
    const char* name;
    const char* json;
    std::function<void(const Chart&)> check;
};

class ChartReaderAccepts : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(ChartReaderAccepts, ReadsTheKnownAnswer) {
    GetParam().check(ReadOk(GetParam().json));
}

// Covers inputs at the edge of what is allowed. Equal times pass because the order check refuses
// only an entry earlier than the one before it. A hold may carry a fourth value, here 99, since it
// needs at least three. The largest float passes as bPM, and an offset of -1e-45 shows that a
// number too small for normal float precision is no error either.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartReaderAccepts,
    ::testing::Values(
        AcceptCase{"EmptyTempoMap", R"({"bpmShifts": [], "bPM": 150})",
                   [](const Chart& c) {
                       // An empty list in the text stays empty; the default key is used only when
                       // the member is missing altogether.
                       EXPECT_TRUE(c.bpmShifts.empty());
                       EXPECT_EQ(c.bPM, 150);
                   }},
        AcceptCase{"NoThemesNoSpans", R"({"themes": [], "challengeTimes": []})",
                   [](const Chart& c) {
                       // Emptiness is allowed for these two lists, whereas the key lists of a
                       // canvas or the camera must hold at least one key.
                       EXPECT_TRUE(c.themes.empty());
                       EXPECT_TRUE(c.challengeTimes.empty());
                   }},
        AcceptCase{"UnknownKeysAreIgnored",
                   R"({"bPM": 90, "author": {"x": [1, 2]}, "lines": [{"extra": null}]})",
                   [](const Chart& c) {
                       // Unknown members are skipped at the top level and inside a line, whatever
                       // their type, so texts with additional data still load.
                       EXPECT_EQ(c.bPM, 90);
                       ASSERT_EQ(c.lines.size(), 1u);
                       EXPECT_TRUE(c.lines[0].linePoints.empty());
                   }},
        AcceptCase{
            "ThemeColoursAsBytes",
            R"({"themes": [{"colorsList": [{"r":0,"g":192,"b":255,"a":255}, {"r":255,"g":0,"b":0,"a":0},
                                                   {"r":0,"g":0,"b":0,"a":255}]}]})",
            [](const Chart& c) {
                // Bytes are divided by 255 when converted: 192 becomes 192 / 255, about 0.75294,
                // and 255 becomes exactly 1.
                const engine::Color colour = c.themes.at(0).colorsList.at(0).ToColor();
                EXPECT_FLOAT_EQ(colour.r, 0);
                EXPECT_NEAR(colour.g, 0.75294f, 1e-5);
                EXPECT_FLOAT_EQ(colour.b, 1);
                EXPECT_FLOAT_EQ(colour.a, 1);
            }},
        AcceptCase{"ColourMembersLeftOutKeepTheFieldDefault",
                   R"({"canvasMoves": [{"index": 0}, {"index": 1}], "lines": [{"linePoints": [
                        {"time": 0, "canvasIndex": 1, "color": {"r": 10}}]}]})",
                   [](const Chart& c) {
                       // Only red is given. The other members come from this field's default,
                       // opaque black, so alpha is 255 and not 0, and the point does not turn
                       // transparent.
                       EXPECT_EQ(c.lines.at(0).linePoints.at(0).color, (Color32{10, 0, 0, 255}));
                   }},
        AcceptCase{"WholeNumbersWrittenWithAFraction",
                   R"({"fileVersion": 2.0, "lines": [{"notes": [{"type": 1.0}]}]})",
                   [](const Chart& c) {
                       // An integer may be written as 2.0, because its value is whole; 2.5 is
                       // refused in the table further down.
                       EXPECT_EQ(c.fileVersion, 2);
                       EXPECT_EQ(c.lines.at(0).notes.at(0).type, 1);
                   }},
        AcceptCase{"NullSongNameIsNone", R"({"songsName": null})",
                   [](const Chart& c) { EXPECT_FALSE(c.songsName.has_value()); }},
        // The level takes the integer part of value + 0.5 toward zero: -0.9 is canvas 0, 1.4 canvas 1.
        AcceptCase{"HoldEndCanvasRoundsAsTheLevelDoes",
                   R"({"canvasMoves": [{"index": 0}, {"index": 1}], "lines": [{"notes": [
                        {"type": 2, "time": 1, "otherInformations": [2, -0.9, 0]},
                        {"type": 2, "time": 1, "otherInformations": [2, 1.4, 0, 99]}]}]})",
                   [](const Chart& c) { EXPECT_EQ(c.lines.at(0).notes.size(), 2u); }},
        AcceptCase{
            "EqualTimesAreInOrder",
            R"({"bpmShifts": [{"time": 4}, {"time": 4}], "challengeTimes": [{"start": 1}, {"start": 1}]})",
            [](const Chart& c) { EXPECT_EQ(c.bpmShifts.size(), 2u); }},
        AcceptCase{"LargestFloat", R"({"bPM": 3.4028234663852886e38, "offset": -1e-45})",
                   [](const Chart& c) { EXPECT_EQ(c.bPM, std::numeric_limits<float>::max()); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A text that must be refused, with the full message expected. The text is a std::string because
// some cases build it at run time.
struct RefuseCase {
    const char* name;
    std::string json;
    const char* error;
};

class ChartReaderRefuses : public ::testing::TestWithParam<RefuseCase> {};

// The whole message is compared, so a change of wording or of the path format in the reader needs
// the same change in the tables below.
TEST_P(ChartReaderRefuses, SaysWhatIsWrongAndWhere) {
    std::string error;
    EXPECT_FALSE(ChartReader::Read(GetParam().json, error));
    EXPECT_EQ(error, GetParam().error);
}

// Builds a tempo list of count empty keys, with a comma before each one but the first: a count of
// 2 gives {"bpmShifts": [{},{}]}. Every key has the default time 0, and equal times are in order,
// so the list can be refused only for its length.
std::string ManyTempoKeys(std::size_t count) {
    std::string json = R"({"bpmShifts": [)";
    for (std::size_t i = 0; i < count; ++i)
        json += i ? ",{}" : "{}";
    return json + "]}";
}

// Two canvases numbered 0 and 1, so that 2 is the first number without a canvas.
constexpr const char* kTwoCanvases = R"("canvasMoves": [{"index": 0}, {"index": 1}])";

// Puts further members after the two canvases. The comma is added in any case, so rest must hold
// at least one member, or the result would not be valid JSON.
std::string WithTwoCanvases(const std::string& rest) {
    return std::string("{") + kTwoCanvases + ", " + rest + "}";
}

// Values of the wrong type or size, each reported with its path. 1e39 is a valid double but too
// large for float, and 3000000000 exceeds the int maximum of 2147483647. The two size cases go one
// past the limit, with 65537 entries and 8388609 bytes. The second consists of spaces alone, which
// is not JSON either; that the size is reported shows that it is checked before parsing.
INSTANTIATE_TEST_SUITE_P(
    Json, ChartReaderRefuses,
    ::testing::Values(
        RefuseCase{"NotAnObject", "[]", "the document is not an object"},
        RefuseCase{"TextForANumber", R"({"bPM": "120"})", "bPM is not a number"},
        RefuseCase{"NullForANumber", R"({"lines": [{"notes": [{"time": null}]}]})",
                   "lines[0].notes[0].time is not a number"},
        RefuseCase{"BeyondFloat", R"({"bPM": 1e39})", "bPM is not a finite number in range"},
        RefuseCase{"BeyondFloatNegative", R"({"bpmShifts": [{"value": -3.5e38}]})",
                   "bpmShifts[0].value is not a finite number in range"},
        RefuseCase{"FractionForAnInteger", R"({"fileVersion": 2.5})", "fileVersion is not an integer"},
        RefuseCase{"IntegerTooLarge", R"({"fileVersion": 3000000000})", "fileVersion is out of range"},
        RefuseCase{"IntegerTooSmall", R"({"lines": [{"notes": [{"type": -3000000000}]}]})",
                   "lines[0].notes[0].type is out of range"},
        RefuseCase{"ByteAbove255", R"({"themes": [{"colorsList": [{"r": 256}]}]})",
                   "themes[0].colorsList[0].r is out of range"},
        RefuseCase{"NegativeByte", R"({"lines": [{"lineColor": [{"endColor": {"a": -1}}]}]})",
                   "lines[0].lineColor[0].endColor.a is out of range"},
        RefuseCase{"ObjectForAList", R"({"lines": {}})", "lines is not a list"},
        RefuseCase{"ListForAnObject", R"({"cameraMove": []})", "cameraMove is not an object"},
        RefuseCase{"NumberForAText", R"({"songsName": 5})", "songsName is not a text"},
        RefuseCase{"NumberForAListEntry", R"({"lines": [{"notes": [{"otherInformations": [1, "2"]}]}]})",
                   "lines[0].notes[0].otherInformations[1] is not a number"},
        RefuseCase{"TooManyEntries", ManyTempoKeys(ChartReader::kMaxListEntries + 1),
                   "bpmShifts has more than 65536 entries"},
        RefuseCase{"TooLarge", std::string(ChartReader::kMaxTextBytes + 1, ' '),
                   "the text is larger than 8388608 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// Well-typed texts that break a rule of the chart. An order error names the later entry of the
// pair. In several cases a valid entry comes first, which shows that the path counts from zero and
// points at the right one. An empty canvas list is refused once a point needs canvas 0. A hold
// must end after it starts, so an end time equal to the start is refused. Its end canvas is cut
// after adding 0.5: with two canvases 1.5 becomes 2, and -1.5 becomes -1, neither of which exists.
INSTANTIATE_TEST_SUITE_P(
    BrokenInvariants, ChartReaderRefuses,
    ::testing::Values(
        RefuseCase{"ThemeWithTwoColours", R"({"themes": [{}, {"colorsList": [{"r": 1}, {"r": 2}]}]})",
                   "themes[1].colorsList has fewer than 3 colours"},
        RefuseCase{"SpansOutOfOrder",
                   R"({"challengeTimes": [{"start": 8, "end": 9}, {"start": 4, "end": 5}]})",
                   "challengeTimes[1] comes before the entry ahead of it"},
        RefuseCase{"TempoKeysOutOfOrder", R"({"bpmShifts": [{"time": 0}, {"time": 8}, {"time": 7.5}]})",
                   "bpmShifts[2] comes before the entry ahead of it"},
        RefuseCase{"CanvasNumberedOutOfOrder", R"({"canvasMoves": [{"index": 0}, {"index": 2}]})",
                   "canvasMoves[1].index is 2; canvases are numbered in list order"},
        RefuseCase{"CanvasWithoutSpeedKeys", R"({"canvasMoves": [{"speedKeyPoints": []}]})",
                   "canvasMoves[0].speedKeyPoints has no key"},
        RefuseCase{"CanvasXKeysOutOfOrder",
                   R"({"canvasMoves": [{"xPositionKeyPoints": [{"time": 2}, {"time": 1}]}]})",
                   "canvasMoves[0].xPositionKeyPoints[1] comes before the entry ahead of it"},
        RefuseCase{"CameraWithoutScaleKeys", R"({"cameraMove": {"scaleKeyPoints": []}})",
                   "cameraMove.scaleKeyPoints has no key"},
        RefuseCase{"CameraWithoutXKeys", R"({"cameraMove": {"xPositionKeyPoints": []}})",
                   "cameraMove.xPositionKeyPoints has no key"},
        RefuseCase{"PointOnAMissingCanvas",
                   WithTwoCanvases(R"("lines": [{}, {"linePoints": [{"canvasIndex": 2}]}])"),
                   "lines[1].linePoints[0] lies on canvas 2, which does not exist"},
        RefuseCase{"PointOnANegativeCanvas", R"({"lines": [{"linePoints": [{"canvasIndex": -1}]}]})",
                   "lines[0].linePoints[0] lies on canvas -1, which does not exist"},
        RefuseCase{"LineWithoutCanvases", R"({"canvasMoves": [], "lines": [{"linePoints": [{}]}]})",
                   "lines[0].linePoints[0] lies on canvas 0, which does not exist"},
        RefuseCase{"PointsOutOfOrder", R"({"lines": [{"linePoints": [{"time": 4}, {"time": 3}]}]})",
                   "lines[0].linePoints[1] comes before the entry ahead of it"},
        RefuseCase{"RingColoursOutOfOrder", R"({"lines": [{"judgeRingColor": [{"time": 4}, {"time": 3}]}]})",
                   "lines[0].judgeRingColor[1] comes before the entry ahead of it"},
        RefuseCase{"TintOutOfOrder", R"({"lines": [{"lineColor": [{"time": 1}, {"time": 0}]}]})",
                   "lines[0].lineColor[1] comes before the entry ahead of it"},
        RefuseCase{"UnknownNoteType", R"({"lines": [{"notes": [{"type": 0}, {"type": 3}]}]})",
                   "lines[0].notes[1].type 3 is not a tap (0), drag (1) or hold (2)"},
        RefuseCase{"NegativeNoteType", R"({"lines": [{"notes": [{"type": -1}]}]})",
                   "lines[0].notes[0].type -1 is not a tap (0), drag (1) or hold (2)"},
        RefuseCase{"HoldWithoutEnd", R"({"lines": [{"notes": [{"type": 2, "time": 1}]}]})",
                   "lines[0].notes[0] is a hold without its end time, end canvas and end floor position"},
        RefuseCase{"HoldWithTwoValues",
                   R"({"lines": [{"notes": [{"type": 2, "time": 1, "otherInformations": [2, 0]}]}]})",
                   "lines[0].notes[0] is a hold without its end time, end canvas and end floor position"},
        RefuseCase{"HoldEndingAtItsStart",
                   R"({"lines": [{"notes": [{"type": 2, "time": 2, "otherInformations": [2, 0, 1]}]}]})",
                   "lines[0].notes[0] is a hold that ends no later than it starts"},
        RefuseCase{"HoldEndCanvasRoundsPastTheLast",
                   WithTwoCanvases(
                       R"("lines": [{"notes": [{"type": 2, "time": 1, "otherInformations": [2, 1.5, 0]}]}])"),
                   "lines[0].notes[0] is a hold that ends on a canvas that does not exist"},
        RefuseCase{"HoldEndCanvasNegative",
                   R"({"lines": [{"notes": [{"type": 2, "time": 1, "otherInformations": [2, -1.5, 0]}]}]})",
                   "lines[0].notes[0] is a hold that ends on a canvas that does not exist"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChartReader, RefusesTextsThatAreNotJson) {
    // In order: nothing at all, an unclosed object, a number beyond double, NaN, a byte that is
    // not valid UTF-8, and text after the end. Unlike 1e39, which parses and is then refused by
    // its path, 1e400 already fails in the parser.
    for (const char* text : {"", "{", "{\"bPM\": 1e400}", "{\"bPM\": NaN}", "{\"a\": \"\xff\"}", "{} x"}) {
        std::string error;
        EXPECT_FALSE(ChartReader::Read(text, error)) << text;
        // Only the start of the message is compared, so the detail after it may vary with the
        // cause.
        EXPECT_TRUE(error.starts_with("the text is not valid JSON: ")) << error;
    }
}

// Reads a text, writes the chart, reads that and writes again. Equal texts from both writes mean
// that nothing changed on the way through the reader.
TEST(ChartReader, AWrittenChartReadsBackTheSame) {
    const std::string json = R"({"songsName": "x", "bPM": 128.25, "canvasMoves": [{"index": 0}, {"index": 1}],
        "lines": [{"linePoints": [{"time": 0, "xPosition": 0.1, "canvasIndex": 1}, {"time": 8, "xPosition": -0.3}],
                   "notes": [{"type": 2, "time": 1, "otherInformations": [3, 1, 2.75]}],
                   "lineColor": [{"startColor": {"r": 1, "g": 2, "b": 3, "a": 4}, "time": 2}]}]})";
    const Chart first = ReadOk(json);
    const std::string written = ChartReader::Write(first);
    const Chart second = ReadOk(written);
    EXPECT_EQ(ChartReader::Write(second), written);
    // A member that Write left out would be missing from both texts and escape the comparison
    // above, so a few values are checked directly. That 0.1f returns exactly shows that floats are
    // written with enough digits.
    EXPECT_EQ(second.lines.at(0).linePoints.at(0).xPosition, 0.1f);
    EXPECT_EQ(second.lines.at(0).notes.at(0).otherInformations.at(2), 2.75f);
    // The file version was not in the source text, yet it is written with its default 0, and the
    // members come in a fixed order.
    EXPECT_TRUE(written.starts_with(R"({"fileVersion":0,"songsName":"x","themes":)"))
        << written.substr(0, 80);
}

}  // namespace

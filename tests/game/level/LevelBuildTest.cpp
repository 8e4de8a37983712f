/*
 * Builds charts in code, runs the level builder on them and compares the resulting segments,
 * notes, judge list and shared record with values worked out by hand. A chart goes to the mode
 * controller first, then the scene is made and stepped, and the tests read what the builder left
 * in the scene's components. A refused chart shows as a non-empty build error while loadOver stays
 * false, so the tests of good charts check one of these before they look at any segment.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/level/LineInformation.h"
#include "game/level/LinesGroupInformation.h"
#include "game/level/NoteInformation.h"
#include "tests/game/level/LevelSceneFixture.h"

namespace leveltest {
namespace {

using engine::Color32;
using engine::LogLevel;
using engine::Vec3;
using InLevel::Chart;
using InLevel::LineInformation;
using InLevel::LinePoint;
using InLevel::Note;
using InLevel::NoteInformation;

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// The last member holds a note's extra numbers. It stays empty for types 0 and 1, and the builder
// demands it for type 2.
Note Tap(float time, float floor) {
    return Note{0, time, floor, {}};
}
Note Drag(float time, float floor) {
    return Note{1, time, floor, {}};
}
// The order of the three extras is part of the chart format: end time, end canvas, end floor. The
// canvas index travels as a plain number among them, which is why one bad chart below spoils
// element 1 to name a canvas that does not exist.
Note Hold(float time, float floor, float endTime, float endCanvas, float endFloor) {
    return Note{2, time, floor, {endTime, endCanvas, endFloor}};
}

// At 120 BPM a beat lasts 0.5 s, so beat 8 falls at 4 s, the last number of the second tempo key.
// From there the factor 2 makes it 240 BPM, or 0.25 s a beat.
Chart TwoCanvasChart() {
    Chart chart;
    chart.bPM = 120;
    chart.bpmShifts = {{0, 1, 0, 0}, {8, 2, 0, 4}};
    chart.canvasMoves.resize(2);
    chart.canvasMoves[1].index = 1;
    // Entry 1 of the first theme ends up as the colour of the outside note material, which the
    // first test reads back as 10 / 255 red and 30 / 255 blue.
    chart.themes[0].colorsList[1] = {10, 20, 30, 255};
    return chart;
}

// Two lines on two canvases, speed 2, a 1080 × 1920 screen (scene width 5.625). Line 0 runs over two
// static segments of one colour on canvas 0 (merged), a moving one from canvas 0 to 1, and a static
// one on canvas 1; line 1 is one static segment from red to blue.
Chart HandChart() {
    Chart chart = TwoCanvasChart();
    InLevel::Line line0;
    // In a point, the first number is the beat, the second the x position as a share of the scene
    // width, and the last two the canvas and the floor position. The canvas belongs to the point,
    // not to the segment: the stretch from beat 4 to beat 6 starts on canvas 0 and ends on canvas
    // 1, and that is what makes it a moving one.
    line0.linePoints = {LinePoint{0, 0, kWhite, 0, 0, 0}, LinePoint{2, 0.2f, kWhite, 0, 0, 1},
                        LinePoint{4, 0.2f, kWhite, 0, 0, 3}, LinePoint{6, -0.1f, kWhite, 0, 1, 5},
                        LinePoint{8, 0, kWhite, 0, 1, 6}};
    // The tap at beat -1 lies before the first point and gets no note object; the one at beat 9
    // lies after the last point and does. The hold stands before the tap of the same beat on
    // purpose, since the judge list has to turn the two around.
    line0.notes = {Tap(-1, -0.5f), Tap(1, 0.5f), Hold(2, 1, 3, 1, 4), Tap(2, 1),
                   Drag(4, 3),     Tap(5, 4),    Tap(6, 5),           Tap(9, 7)};
    InLevel::Line line1;
    line1.linePoints = {LinePoint{0, 0.5f, kRed, 0, 1, 0}, LinePoint{8, 0.5f, kBlue, 0, 1, 0.1f}};
    line1.notes = {Tap(8, 0.1f)};
    chart.lines = {line0, line1};
    return chart;
}

void ExpectVec(Vec3 got, Vec3 expected) {
    EXPECT_FLOAT_EQ(got.x, expected.x);
    EXPECT_FLOAT_EQ(got.y, expected.y);
    EXPECT_FLOAT_EQ(got.z, expected.z);
}

class LevelBuild : public LevelSceneFixture {
protected:
    // The mode controller has to exist before the step, because the builder asks it for the chart
    // when it starts; without one the build is refused. One step is enough for the whole build, so
    // callers can inspect the scene as soon as this returns.
    LevelScene Build(const Chart& chart) {
        Controller(chart);
        LevelScene scene = BuildScene();
        runner_.Step();
        return scene;
    }
    // The checked at() makes a missing group or segment throw, which fails the test, where plain
    // indexing would read past the end.
    static LineInformation& Segment(const LevelScene& s, std::size_t group, std::size_t index) {
        return *s.lines->lineGroups.at(group)->lines.at(index);
    }
    static float NoteFloor(const engine::Ref<NoteInformation>& note) { return note->noteData.floorPosition; }
};

TEST_F(LevelBuild, FillsTheSharedRecordFromThePlay) {
    const LevelScene s = Build(HandChart());
    ASSERT_TRUE(s.builder->BuildError().empty()) << s.builder->BuildError();
    const InLevel::LevelInformation& info = *s.info;
    EXPECT_TRUE(info.loadOver);
    EXPECT_EQ(info.songId, "test.song");
    EXPECT_EQ(s.song->clipKey, "music/test.song.ogg");
    EXPECT_FLOAT_EQ(info.speed, 2);
    EXPECT_FLOAT_EQ(info.offset, 0.03f) << "the player's 0.05 s less 0.02";
    const JudgeData& hd = InLevelSettings::JudgeDataFor("HD");
    EXPECT_EQ(info.judgeTime, hd.judgeTime);
    EXPECT_EQ(info.badTime, hd.badTime);
    EXPECT_EQ(info.maxPerfectJudgeTimeInChallengeTime, hd.maxPerfectJudgeTimeInChallengeTime);
    EXPECT_EQ(info.normalPerfectJudgeTimeInChallengeTime, hd.normalPerfectJudgeTimeInChallengeTime);
    EXPECT_EQ(info.challengeTimeComboNum, -1);
    EXPECT_FLOAT_EQ(info.sceneWidth, 5.625f);
    // This is a count, not a flag: applying the normal theme twice during the build would fail
    // here too.
    EXPECT_EQ(s.challengeTime->NormalThemeApplied(), 1);
    EXPECT_EQ(s.canvases->canvasMoveData.size(), 2u);
    ASSERT_EQ(s.canvases->canvasTransforms.size(), 2u);
    EXPECT_EQ(&s.canvases->canvasTransforms[0]->GetGameObject().GetTransform().Parent()->GetGameObject(),
              &s.canvases->GetGameObject());
    const engine::Color noteColor = s.noteOutsideMaterial->GetColor();
    EXPECT_FLOAT_EQ(noteColor.r, 10 / 255.0f);
    EXPECT_FLOAT_EQ(noteColor.b, 30 / 255.0f);
}

// Positions worked out by hand: x = 5.625 × x, y = 2 × floor, z = 0.6 - time / 100000.
TEST_F(LevelBuild, PlacesSegmentsAndMergesRunsOfOneColour) {
    const LevelScene s = Build(HandChart());
    ASSERT_TRUE(s.info->loadOver) << s.builder->BuildError();
    ASSERT_EQ(s.lines->lineGroups.size(), 2u);
    ASSERT_EQ(s.lines->lineGroups[0]->lines.size(), 4u);
    EXPECT_EQ(s.lines->lineGroups[0]->ringRendererPlan.pool.Get(), s.ringPool);

    LineInformation& first = Segment(s, 0, 0);
    LineInformation& second = Segment(s, 0, 1);
    LineInformation& moving = Segment(s, 0, 2);
    LineInformation& last = Segment(s, 0, 3);
    ExpectVec(first.GetTransform().LocalPosition(), {0, 0, 0.6f});
    // Worked for beat 2, x 0.2, floor 1: 5.625 × 0.2 = 1.125, 2 × 1 = 2 and 0.6 - 2 / 100000 =
    // 0.59998. Later segments thus get a slightly smaller z than earlier ones.
    ExpectVec(second.GetTransform().LocalPosition(), {1.125f, 2, 0.59998f});
    ExpectVec(moving.GetTransform().LocalPosition(), {1.125f, 6, 0.59996f});
    ExpectVec(last.GetTransform().LocalPosition(), {-0.5625f, 10, 0.59994f});
    EXPECT_EQ(&last.GetTransform().Parent()->GetGameObject(),
              &s.canvases->canvasTransforms[1]->GetGameObject());
    EXPECT_EQ(last.canvasIndex, 1);
    EXPECT_EQ(first.lineRendererPlan.pool.Get(), s.linePool);

    // The first two are one run of 2 × 101 points held by the head; the second draws nothing.
    EXPECT_TRUE(first.lineIsStatic);
    EXPECT_TRUE(first.hasEndLine);
    EXPECT_EQ(first.endLineInformation.Get(), &second);
    EXPECT_TRUE(second.asData);
    ASSERT_EQ(first.PositionCount(), 202);
    // Both segments bring their own 101 points, so the joint is stored twice, at 100 as the end of
    // the first and at 101 as the start of the second. Point 201 is the end of the second segment,
    // at floor 3, so y is 2 × 3 = 6.
    ExpectVec(first.Positions()[100], {1.125f, 2, 0});
    ExpectVec(first.Positions()[101], {1.125f, 2, 0});
    ExpectVec(first.Positions()[201], {1.125f, 6, 0});
    ExpectVec(first.Positions()[50], {0.5625f, 1, 0});

    // The moving segment ends at a marker on canvas 1, 0.6 - 4 / 10000 deep.
    EXPECT_FALSE(moving.lineIsStatic);
    ASSERT_TRUE(moving.endTransform);
    // The marker takes its depth from the segment's start beat 4, not its end beat 6, and divides
    // by 10000 where segments divide by 100000. Its x and y are those of the end point: 5.625 ×
    // -0.1 and 2 × 5.
    ExpectVec(moving.endTransform->LocalPosition(), {-0.5625f, 10, 0.5996f});
    EXPECT_EQ(&moving.endTransform->Parent()->GetGameObject(),
              &s.canvases->canvasTransforms[1]->GetGameObject());
    ASSERT_EQ(s.lines->dynamicLines.size(), 1u);
    EXPECT_EQ(s.lines->dynamicLines[0].Get(), &moving);

    // After a moving segment a new run starts.
    EXPECT_TRUE(last.lineIsStatic);
    EXPECT_FALSE(last.asData);
    EXPECT_FALSE(last.hasEndLine);
    // From (-0.5625, 10) to (0, 12) the segment is about 2.08 long, just over the limit of 2, so
    // no sample is left out.
    ASSERT_EQ(last.PositionCount(), 101);
    // Points are relative to the segment's own transform: the end at (0, 12) less the start at
    // (-0.5625, 10) gives (0.5625, 2).
    ExpectVec(last.Positions()[100], {0.5625f, 2, 0});

    // Red to blue: its own run; 0.2 long, so sampled every 20th of the ease table.
    LineInformation& colored = Segment(s, 1, 0);
    EXPECT_FLOAT_EQ(colored.StartColor().r, 1);
    EXPECT_FLOAT_EQ(colored.EndColor().b, 1);
    // Steps of 20 through entries 0 to 100 give 0, 20, 40, 60, 80 and 100, six points with both
    // ends included.
    EXPECT_EQ(colored.PositionCount(), 6);
}

TEST_F(LevelBuild, PlacesNotesOnTheirSegments) {
    const LevelScene s = Build(HandChart());
    ASSERT_TRUE(s.info->loadOver) << s.builder->BuildError();
    const auto& all = s.notes->allNotes;
    // The note before the first point belongs to no segment.
    ASSERT_EQ(all.size(), 8u);
    // Notes are created line by line in chart order, without sorting, and the floor position
    // serves here to recognise them. The indices into this list are the ones the table below uses.
    // Floor 1 appears twice because the hold and the tap of beat 2 share it.
    const std::vector<float> buildOrder{0.5f, 1, 1, 3, 4, 5, 7, 0.1f};
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_FLOAT_EQ(NoteFloor(all[i]), buildOrder[i]) << i;

    struct Expected {
        std::size_t note;
        std::size_t segment;  // of line 0, or 10 for line 1's only segment
        Vec3 local;
    };
    // Positions are relative to the segment's start. Note 6 is at floor 7 on a segment starting at
    // floor 5, so y is 2 × (7 - 5) = 4, while x stops at the segment's end. A note exactly on an
    // inner point belongs to the segment that starts there, not the one that ends there. Note 4 is
    // absent because it has no fixed place.
    const Expected expected[] = {
        {0, 0, {0.5625f, 1, -0.5f}},  // halfway along the first segment
        {1, 1, {0, 0, -0.4f}},        // the hold, at the second segment's start
        {2, 1, {0, 0, -0.5f}},
        {3, 2, {0, 0, -0.5f}},  // at the moving segment's start
        {5, 3, {0, 0, -0.5f}},
        {6, 3, {0.5625f, 4, -0.5f}},  // after the last point: the last segment, eased to its end
        {7, 10, {0, 0.2f, -0.5f}},    // at the last point of line 1
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.note);
        const NoteInformation& note = *all[e.note];
        const LineInformation& segment = e.segment == 10 ? Segment(s, 1, 0) : Segment(s, 0, e.segment);
        EXPECT_EQ(note.lineInformation.Get(), &segment);
        EXPECT_EQ(&note.GetTransform().Parent()->GetGameObject(), &segment.GetGameObject());
        ExpectVec(note.GetTransform().LocalPosition(), e.local);
    }
    // Inside the moving segment the note component places it every frame.
    ASSERT_EQ(s.notes->notes.size(), 1u);
    // Only the tap at beat 5 is in this list. The drag at beat 4 also belongs to the moving
    // segment, but it sits exactly at its start, so it keeps the fixed position checked above.
    EXPECT_EQ(s.notes->notes[0].Get(), all[4].Get());
    EXPECT_EQ(all[4]->lineInformation.Get(), &Segment(s, 0, 2));

    // The hold's end marker is on canvas 1 at its end floor.
    ASSERT_EQ(s.holds->holdNotes.size(), 1u);
    const NoteInformation& hold = *s.holds->holdNotes[0];
    EXPECT_EQ(&hold, all[1].Get());
    ASSERT_TRUE(hold.holdEndFlag);
    // The marker hangs under the canvas and not under the note, so its y counts from the canvas
    // origin: 2 × 4 = 8.
    ExpectVec(hold.holdEndFlag->LocalPosition(), {0, 8, 0});
    EXPECT_EQ(&hold.holdEndFlag->Parent()->GetGameObject(),
              &s.canvases->canvasTransforms[1]->GetGameObject());
    // A hold is drawn by two renderers, and their order decides which pool each one borrows from.
    ASSERT_EQ(hold.noteRenderers.size(), 2u);
    EXPECT_EQ(hold.noteRenderers[0].pool.Get(), s.notePools[0]);
    EXPECT_EQ(hold.noteRenderers[1].pool.Get(), s.notePools[1]);
}

TEST_F(LevelBuild, SortsTheJudgeListAndGivesRealTimes) {
    const LevelScene s = Build(HandChart());
    ASSERT_TRUE(s.info->loadOver) << s.builder->BuildError();
    // By time, the tap before the hold of the same beat; seconds: 0.5 s a beat, 0.25 s after beat 8.
    struct Expected {
        float time;
        int type;
        float realTime;
    };
    const Expected expected[] = {{1, 0, 0.5f}, {2, 0, 1}, {2, 2, 1}, {4, 1, 2},
                                 {5, 0, 2.5f}, {6, 0, 3}, {8, 0, 4}, {9, 0, 4.25f}};
    const auto& judged = s.judging->notes;
    ASSERT_EQ(judged.size(), std::size(expected));
    for (std::size_t i = 0; i < judged.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(judged[i]->noteData.time, expected[i].time);
        EXPECT_EQ(judged[i]->noteData.type, expected[i].type);
        EXPECT_FLOAT_EQ(judged[i]->realTime, expected[i].realTime);
    }
    // The hold ends at beat 3, still before the tempo change, so 3 × 0.5 = 1.5 s.
    EXPECT_FLOAT_EQ(judged[2]->holdEndRealTime, 1.5f);
    // A hold counts twice, so seven other notes and one hold make 7 + 2 = 9. The tap dropped
    // before the first point is not counted.
    EXPECT_EQ(s.info->allComboNum, 9) << "eight notes, one of them a hold";
}

// Equal times are exchanged too, so taps A, B (beat 5) and C (beat 3) are judged C, B, A.
TEST_F(LevelBuild, JudgeOrderOfEqualTimesFollowsTheExchanges) {
    Chart chart = TwoCanvasChart();
    InLevel::Line line;
    line.linePoints = {LinePoint{0, 0, kWhite, 0, 0, 0}, LinePoint{10, 0, kWhite, 0, 0, 10}};
    line.notes = {Tap(5, 0.5f),           Tap(5, 0.6f),           Tap(3, 0.7f),
                  Hold(7, 0.8f, 8, 0, 9), Hold(7, 0.9f, 8, 0, 9), Tap(7, 1.0f)};
    // Five holds of one beat, with floors 2 to 6, show the order of a longer run of equal times.
    for (int i = 0; i < 5; ++i)
        line.notes.push_back(Hold(9, 2.0f + static_cast<float>(i), 9.5f, 0, 9.5f));
    chart.lines = {line};
    const LevelScene s = Build(chart);
    ASSERT_TRUE(s.info->loadOver) << s.builder->BuildError();
    std::vector<float> order;
    for (const auto& note : s.judging->notes)
        order.push_back(NoteFloor(note));
    // Worked through the exchanges by hand.
    const std::vector<float> expected{0.7f, 0.6f, 0.5f, 1.0f, 0.9f, 0.8f, 6, 5, 4, 3, 2};
    // Within each beat the build order comes out reversed: 0.8, 0.9, 1.0 at beat 7 become 1.0,
    // 0.9, 0.8, and 2 to 6 at beat 9 become 6 to 2. A stable sort would keep equal notes in build
    // order and fail here, so the sort cannot be swapped for one without changing which note is
    // judged first.
    EXPECT_EQ(order, expected);
    EXPECT_EQ(s.info->allComboNum, 18) << "four taps and seven holds";
}

TEST_F(LevelBuild, ThreeStaticSegmentsOfOneColourDrawAsOneRun) {
    Chart chart = TwoCanvasChart();
    InLevel::Line line;
    line.linePoints = {LinePoint{0, 0, kWhite, 0, 0, 0}, LinePoint{1, 0, kWhite, 0, 0, 0.1f},
                       LinePoint{2, 0, kWhite, 0, 0, 0.2f}, LinePoint{3, 0, kWhite, 0, 0, 0.3f}};
    chart.lines = {line};
    const LevelScene s = Build(chart);
    ASSERT_TRUE(s.info->loadOver) << s.builder->BuildError();
    // Each segment is 0.2 long (speed 2): 6 points.
    LineInformation& head = Segment(s, 0, 0);
    ASSERT_EQ(head.PositionCount(), 18);
    // The head points at the last segment of the run, not at its direct neighbour. A link that
    // stayed on the second segment would pass the two-segment test but not this one.
    EXPECT_EQ(head.endLineInformation.Get(), &Segment(s, 0, 2));
    EXPECT_TRUE(Segment(s, 0, 1).asData);
    EXPECT_TRUE(Segment(s, 0, 2).asData);
    // With 6 points a segment, the joints are the pairs 5 and 6, then 11 and 12. The y values rise
    // by 2 × 0.1 = 0.2 a segment, up to 0.6 at point 17.
    ExpectVec(head.Positions()[5], {0, 0.2f, 0});
    ExpectVec(head.Positions()[6], {0, 0.2f, 0});
    ExpectVec(head.Positions()[12], {0, 0.4f, 0});
    ExpectVec(head.Positions()[17], {0, 0.6f, 0});
}

struct StepCase {
    float length;
    int points;
};

// The parameter is mixed in through WithParamInterface because LevelBuild already derives from a
// test class; TestWithParam would bring in a second Test base.
class StaticSegmentSampling : public LevelBuild, public testing::WithParamInterface<StepCase> {};

// Shorter segments take fewer samples: every 20th below 0.25, 10th below 0.5, 5th below 1, 2nd below 2.
TEST_P(StaticSegmentSampling, TakesPointsByLength) {
    Chart chart = TwoCanvasChart();
    InLevel::Line line;
    line.linePoints = {LinePoint{0, 0, kWhite, 0, 0, 0},
                       LinePoint{1, 0, kWhite, 0, 0, GetParam().length / 2}};  // speed 2
    chart.lines = {line};
    const LevelScene s = Build(chart);
    ASSERT_TRUE(s.info->loadOver) << s.builder->BuildError();
    EXPECT_EQ(Segment(s, 0, 0).PositionCount(), GetParam().points);
}

// One case for each step width: 100 / 20 + 1 = 6, 100 / 10 + 1 = 11, 100 / 5 + 1 = 21, 100 / 2 + 1
// = 51, and all 101 points for a length of 2 or more.
INSTANTIATE_TEST_SUITE_P(Lengths, StaticSegmentSampling,
                         testing::Values(StepCase{0.2f, 6}, StepCase{0.3f, 11}, StepCase{0.7f, 21},
                                         StepCase{1.5f, 51}, StepCase{3, 101}));

struct ScreenCase {
    int width;
    int height;
    float sceneWidth;
};

class SceneWidth : public LevelBuild, public testing::WithParamInterface<ScreenCase> {};

TEST_P(SceneWidth, FollowsTheScreenWithinItsBounds) {
    // The size must be set before the build, since the width is stored in the shared record while
    // the level is being built.
    SetScreen(GetParam().width, GetParam().height);
    // The chart has no lines at all, and such a chart still builds.
    Chart chart = TwoCanvasChart();
    const LevelScene s = Build(chart);
    ASSERT_TRUE(s.info->loadOver) << s.builder->BuildError();
    EXPECT_FLOAT_EQ(s.info->sceneWidth, GetParam().sceneWidth);
}

INSTANTIATE_TEST_SUITE_P(Screens, SceneWidth,
                         testing::Values(ScreenCase{1080, 2400, 5.625f}, ScreenCase{1536, 2048, 7.5f},
                                         ScreenCase{1242, 2208, 5.625f}, ScreenCase{1200, 1920, 6.25f},
                                         ScreenCase{2048, 1536, 7.5f}));

// The member spoil is a plain function pointer, so the lambdas in the table cannot capture
// anything. The error text is only a part of the message that must appear, mostly the name or
// index of the bad element.
struct BadChartCase {
    const char* name;
    void (*spoil)(Chart&);
    const char* error;
};

class UnusableChart : public LevelBuild, public testing::WithParamInterface<BadChartCase> {};

// A chart handed over in code skips the reader: the builder checks it again and refuses it whole.
TEST_P(UnusableChart, IsRefusedWithAClearError) {
    // Each case starts from a chart that is known to build and breaks one thing in it, so a
    // refusal can only come from that change.
    Chart chart = HandChart();
    GetParam().spoil(chart);
    const LevelScene s = Build(chart);
    // The extra frames check that a refused level stays refused and does not count as finished, as
    // a level with no notes and no song might.
    runner_.Steps(3);
    EXPECT_FALSE(s.info->loadOver);
    EXPECT_NE(s.builder->BuildError().find(GetParam().error), std::string::npos) << s.builder->BuildError();
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "The level cannot be built"));
    EXPECT_FALSE(s.info->levelOver);
}

// The hold with {3} has an end time but no end canvas or floor, and canvas 5 is out of range
// because only 0 and 1 exist. A tempo or tempo factor of 0 would give a beat no finite length. NaN
// has its own case because every ordering comparison with it is false, so a test such as bPM <= 0
// alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Charts, UnusableChart,
    testing::Values(
        BadChartCase{"UnknownNoteType", [](Chart& c) { c.lines[0].notes[1].type = 7; }, "type"},
        BadChartCase{"NegativeNoteType", [](Chart& c) { c.lines[0].notes[1].type = -1; }, "type"},
        BadChartCase{"HoldWithoutItsEnd", [](Chart& c) { c.lines[0].notes[2].otherInformations = {3}; },
                     "notes[2]"},
        BadChartCase{"HoldEndingOnAMissingCanvas",
                     [](Chart& c) { c.lines[0].notes[2].otherInformations[1] = 5; }, "notes[2]"},
        BadChartCase{"PointOnAMissingCanvas", [](Chart& c) { c.lines[1].linePoints[0].canvasIndex = 9; },
                     "linePoints[0]"},
        BadChartCase{"NoTempo", [](Chart& c) { c.bPM = 0; }, "bPM"},
        BadChartCase{"StoppedTempoKey", [](Chart& c) { c.bpmShifts[1].value = 0; }, "bpmShifts[1]"},
        BadChartCase{"NaNTempo", [](Chart& c) { c.bPM = std::numeric_limits<float>::quiet_NaN(); }, "bPM"}),
    [](const testing::TestParamInfo<BadChartCase>& info) { return info.param.name; });

// Records whether the level was built when it started; made before the builder, so only the builder's
// early place puts the build first.
class StartSpy final : public engine::Component {
public:
    engine::Ref<InLevel::LevelInformation> info;
    bool sawLoadOver = false;
    bool started = false;

protected:
    void Start() override {
        started = true;
        sawLoadOver = info && info->loadOver;
    }
};

TEST_F(LevelBuild, BuildsBeforeAnyOtherComponentStarts) {
    Controller(HandChart());
    StartSpy* spy = nullptr;
    {
        engine::ConstructionScope scope;
        spy = engine::GameObject::Create("EarlierObject")->AddComponent<StartSpy>();
    }
    const LevelScene s = BuildScene();
    // The link has to be set before the step, as the spy reads the record in its Start, which runs
    // in that step. Left unset, it would report false even if the build came first.
    spy->info = s.info;
    runner_.Step();
    ASSERT_TRUE(spy->started);
    EXPECT_TRUE(spy->sawLoadOver);
}

TEST_F(LevelBuild, ASceneWithoutTemplatesIsRefused) {
    Controller(HandChart());
    // Templates are indexed by note type. Cutting the list to two leaves types 0 and 1, so the
    // error names type 2, the hold.
    LevelScene s = BuildScene([](LevelScene& scene) { scene.builder->noteTemplates.resize(2); });
    runner_.Steps(2);
    EXPECT_FALSE(s.info->loadOver);
    EXPECT_NE(s.builder->BuildError().find("note type 2"), std::string::npos) << s.builder->BuildError();
}

// No controller is created here, so the parameters come back without a level, and the builder has
// to report that instead of building an empty one.
TEST_F(LevelBuild, WithoutAModeControllerNothingIsBuilt) {
    LevelScene s = BuildScene();
    runner_.Steps(2);
    EXPECT_FALSE(s.info->loadOver);
    EXPECT_NE(s.builder->BuildError().find("names no level"), std::string::npos) << s.builder->BuildError();
}

}  // namespace
}  // namespace leveltest

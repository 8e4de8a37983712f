/*
 * Builds small charts by hand, plays single frames at chosen times and checks the result: which
 * segments borrow pooled renderers, which points and colours they draw, and where the judge ring
 * sits. A test composes a Chart with Point and ChartOf, hands it to Build, then calls Frame to
 * write the chart time and canvas positions and step the runner once. The built scene is kept in
 * scene_, which Frame, Group and Segment all read, so Build has to come first. The parameterised
 * suites extend the same fixture and differ only in their case tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/LineInformation.h"
#include "game/level/LinesGroupInformation.h"
#include "tests/game/level/LevelSceneFixture.h"

namespace leveltest {
namespace {

using engine::Color;
using engine::Color32;
using engine::Vec3;
using InLevel::Chart;
using InLevel::ColorKeyPoint;
using InLevel::LineInformation;
using InLevel::LinePoint;
using InLevel::LinesGroupInformation;

// Equals 10 × 1080 / 1920. The x values of chart points are fractions of this width, so x 0.5 lies
// 2.8125 units across.
constexpr float kSceneWidth = 5.625f;  // a 1080 × 1920 screen
constexpr Color32 kWhite{255, 255, 255, 255};

// The parameters are ordered differently from the fields: floor is the third argument here but the
// last member of LinePoint.
LinePoint Point(float time, float x, float floor, int canvas = 0, Color32 color = kWhite, int ease = 0) {
    // Filled by position, so this list has to keep the declaration order of LinePoint.
    return LinePoint{time, x, color, ease, canvas, floor};
}

// Each inner vector becomes one line, and neighbouring points in it bound one segment, so n points
// give n − 1 segments. A point's canvas is not checked against the canvas count, which lets a test
// aim at a canvas the chart lacks.
Chart ChartOf(std::vector<std::vector<LinePoint>> lines, int canvases = 1) {
    Chart chart;
    chart.bPM = 120;
    chart.bpmShifts = {{0, 1, 0, 0}};
    chart.canvasMoves.resize(static_cast<std::size_t>(canvases));
    for (int i = 0; i < canvases; ++i)
        chart.canvasMoves[static_cast<std::size_t>(i)].index = i;
    // The outer vector is this function's own copy, so moving the points out of it leaves the
    // caller's data alone.
    for (auto& points : lines) {
        InLevel::Line line;
        line.linePoints = std::move(points);
        chart.lines.push_back(std::move(line));
    }
    return chart;
}

Color C(float r, float g, float b, float a) {
    return {r, g, b, a};
}

// The tolerance is far below one 8-bit colour step (1 / 255 ≈ 0.0039), so rounding passes but a
// colour one step off fails. The checks are non-fatal, so every wrong channel gets reported.
void ExpectColor(Color got, Color expected, const std::string& what) {
    EXPECT_NEAR(got.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(got.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(got.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(got.a, expected.a, 1e-4f) << what;
}

// False as soon as one component is NaN or an infinity.
bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The level with its clock held: each frame plays at a chart time and canvas floor positions the
// test sets, so every expected value can be worked out by hand.
class Lines : public LevelSceneFixture {
protected:
    // Stores the scene in scene_ as well as returning it; the other helpers work on the stored
    // one.
    LevelScene Build(const Chart& chart, float speed = 1) {
        // The speed is set ahead of BuildScene because static segments get their heights from it
        // while the level is built.
        Controller(chart).speed = speed;
        // With the clock disabled, the chart time stays at whatever Frame writes.
        scene_ = BuildScene([](LevelScene& s) { s.clock->SetEnabled(false); });
        return scene_;
    }
    // Both position vectors are replaced whole, with the entry at index i meant for canvas i.
    // Leaving out xs empties the x positions, and the expected values then take the canvases to
    // stand at x 0.
    void Frame(float chartTime, std::vector<float> floors, std::vector<float> xs = {}) {
        scene_.info->nowTime = chartTime;
        scene_.canvases->floorPositions = std::move(floors);
        scene_.canvases->xPositions = std::move(xs);
        runner_.Step();
    }
    // A bad index throws from at(), so a level built with too few lines or segments fails the test
    // instead of reading out of bounds.
    LinesGroupInformation& Group(std::size_t i) const { return *scene_.lines->lineGroups.at(i); }
    LineInformation& Segment(std::size_t group, std::size_t i) const { return *Group(group).lines.at(i); }
    // Free renderers plus lent ones: the pool's own size when nothing leaks.
    int LineRenderersAccountedFor() const {
        // Counts the segments holding a renderer. One lent renderer leaves kPoolSize − 1 children
        // in the pool, and the sum is kPoolSize again; a renderer held by neither side makes it
        // fall short.
        int lent = 0;
        for (const auto& group : scene_.lines->lineGroups) {
            for (const auto& segment : group->lines)
                lent += segment->LentRenderer() ? 1 : 0;
        }
        return scene_.linePool->ChildCount() + lent;
    }

    LevelScene scene_;
};

// The heights being judged are (10 − canvasFloor) × speed and (12 − canvasFloor) × speed.
struct VisibilityCase {
    const char* name;
    float speed;
    float canvasFloor;
    bool shown;
};

class LinesVisibility : public Lines, public testing::WithParamInterface<VisibilityCase> {};

// A segment from floor 10 to 12 on canvas 0: shown while either end is within 8 units above and
// 3 below the judgement height, in world units (floor × speed).
TEST_P(LinesVisibility, ASegmentHoldsARendererOnlyInsideTheBand) {
    const VisibilityCase& c = GetParam();
    Build(ChartOf({{Point(0, 0.1f, 10), Point(4, 0.3f, 12)}}), c.speed);
    Frame(1, {c.canvasFloor});
    // Checked before Segment is called, so that a failed build reports its own message.
    ASSERT_TRUE(scene_.builder->BuildError().empty()) << scene_.builder->BuildError();
    LineInformation& segment = Segment(0, 0);
    // The group has this one segment, so the group, its ring and the ring's loan must all switch
    // together with it.
    EXPECT_EQ(segment.isVisible, c.shown);
    EXPECT_EQ(Group(0).groupActive, c.shown);
    EXPECT_EQ(Group(0).ringActive, c.shown);
    EXPECT_EQ(Group(0).LentRing() != nullptr, c.shown);
    EXPECT_EQ(scene_.linePool->ChildCount(), kPoolSize - (c.shown ? 1 : 0));
    EXPECT_EQ(scene_.ringPool->ChildCount(), kPoolSize - (c.shown ? 1 : 0));
    engine::LineRenderer* renderer = segment.LentRenderer();
    // Fatal on a mismatch; hidden cases then leave early, as they have no renderer to inspect.
    ASSERT_EQ(renderer != nullptr, c.shown);
    if (!renderer)
        return;
    // While lent, the renderer hangs under its segment and draws in local space. The points are
    // therefore offsets from the segment's start: the x fractions 0.1 to 0.3 become 0.2 of the
    // width, 1.125 units.
    EXPECT_EQ(renderer->GetTransform().Parent(), &segment.GetTransform());
    EXPECT_FALSE(renderer->UseWorldSpace());
    // A static segment keeps the points the builder gave it: 0.2 × scene width across, 2 × speed up.
    ASSERT_EQ(renderer->PositionCount(), segment.PositionCount());
    const Vec3 last = renderer->Positions().back();
    EXPECT_NEAR(last.x, 0.2f * kSceneWidth, 1e-4f);
    EXPECT_NEAR(last.y, 2 * c.speed, 1e-4f);
    // The points are white and the line has no colour keys, so no tint applies.
    ExpectColor(renderer->StartColor(), Color::White(), "start colour");
}

// The edge cases sit 0.01 to either side of each limit. At the top, 10 − 2.01 = 7.99 is shown and
// 10 − 1.99 = 8.01 is not; at the bottom, 12 − 14.99 = −2.99 is shown and 12 − 15.01 = −3.01 is
// not. For the name function, googletest wants unique names of letters and digits.
INSTANTIATE_TEST_SUITE_P(Band, LinesVisibility,
                         testing::Values(VisibilityCase{"BothEndsFarAbove", 1, 0, false},
                                         VisibilityCase{"StillAboveAtSpeedTwo", 2, 0, false},
                                         VisibilityCase{"CanvasAtFloorThree", 1, 3, true},
                                         VisibilityCase{"StartJustInsideTheTop", 1, 2.01f, true},
                                         VisibilityCase{"StartJustAboveTheTop", 1, 1.99f, false},
                                         VisibilityCase{"EndJustInsideTheBottom", 1, 14.99f, true},
                                         VisibilityCase{"BothEndsBelow", 1, 15.01f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Heights per frame at speed 1: with the canvas at 0, near spans 0 to 2 and far 20 to 22; at 13,
// near spans −13 to −11 and far 7 to 9; at 1, near spans −1 to 1 and far 19 to 21. Exactly one of
// the two is in the band each time.
TEST_F(Lines, ASegmentLeavingTheBandReturnsItsRendererTheSameFrameAndBorrowsAgainOnReturn) {
    Build(ChartOf({{Point(0, 0, 0), Point(4, 0, 2)}, {Point(0, 0.5f, 20), Point(4, 0.5f, 22)}}));
    Frame(0, {0});
    LineInformation& near = Segment(0, 0);
    LineInformation& far = Segment(1, 0);
    ASSERT_NE(near.LentRenderer(), nullptr);
    EXPECT_EQ(far.LentRenderer(), nullptr);
    EXPECT_EQ(LineRenderersAccountedFor(), kPoolSize);

    Frame(1, {13});  // near is below, far comes into the top of the band
    EXPECT_EQ(near.LentRenderer(), nullptr);
    EXPECT_FALSE(near.isVisible);
    ASSERT_NE(far.LentRenderer(), nullptr);
    // Down by one and not by two: near gave its renderer back in the same frame in which far took
    // one.
    EXPECT_EQ(scene_.linePool->ChildCount(), kPoolSize - 1);
    EXPECT_EQ(LineRenderersAccountedFor(), kPoolSize);

    Frame(2, {1});
    ASSERT_NE(near.LentRenderer(), nullptr);
    EXPECT_EQ(near.LentRenderer()->GetTransform().Parent(), &near.GetTransform());
    EXPECT_EQ(far.LentRenderer(), nullptr);
    EXPECT_EQ(scene_.linePool->poolSize, kPoolSize) << "lending back and forth creates nothing";
    EXPECT_EQ(LineRenderersAccountedFor(), kPoolSize);
}

// The point count follows from the step in the case's name: 100 / step + 1, so step 5 gives 21
// points and step 20 gives 6.
struct MovingCase {
    const char* name;
    float endX;  // fraction of the scene width
    float endFloor;
    float cameraScale;
    float playFieldScale;
    int points;
};

class LinesMoving : public Lines, public testing::WithParamInterface<MovingCase> {};

// A segment from canvas 0 to canvas 1, both canvases at rest at the origin, speed 1: its start at
// the world origin, its end at (endX × scene width, endFloor). The points are sampled the more
// coarsely the shorter it is, eased across (ease 0 is straight) and in the segment's local units.
TEST_P(LinesMoving, IsRedrawnEachFrameWithPointsByItsLength) {
    const MovingCase& c = GetParam();
    // The ends lie on different canvases, which keeps the segment from being static and has it
    // redrawn in the frame.
    Build(ChartOf({{Point(0, 0, 0, 0), Point(4, c.endX, c.endFloor, 1)}}, 2));
    // Both scales are changed after the build and before the frame, so the redraw has to pick them
    // up from the scene.
    scene_.camera->scale = c.cameraScale;
    scene_.ui->gameSceneCanvas->SetLocalScale({c.playFieldScale, 1, 1});
    Frame(1, {0, 0});
    ASSERT_TRUE(scene_.builder->BuildError().empty()) << scene_.builder->BuildError();
    LineInformation& segment = Segment(0, 0);
    ASSERT_FALSE(segment.lineIsStatic);
    engine::LineRenderer* renderer = segment.LentRenderer();
    ASSERT_NE(renderer, nullptr);
    // Fatal, because the loop below indexes up to this count and derives each point's fraction
    // from it.
    ASSERT_EQ(renderer->PositionCount(), c.points);
    const float dx = c.endX * kSceneWidth, dy = c.endFloor;
    // World offsets are divided by both scales. With camera scale 2 the end (3, 4) becomes (1.5,
    // 2) locally; with a play field scale of 0.8 the height 2 becomes 2.5.
    const float toLocal = 1 / c.cameraScale / c.playFieldScale;
    for (int k = 0; k < c.points; ++k) {
        // Dividing by points − 1 makes the first point the exact start and the last the exact end.
        const float f = static_cast<float>(k) / static_cast<float>(c.points - 1);
        const Vec3 p = renderer->GetPosition(k);
        EXPECT_NEAR(p.x, f * dx * toLocal, 1e-4f) << "point " << k;
        EXPECT_NEAR(p.y, f * dy * toLocal, 1e-4f) << "point " << k;
        EXPECT_EQ(p.z, 0);
    }
    // The ring, at world height 0.25 on this segment, sits at 0.25 / dy of its way across.
    const Vec3 ring = Group(0).judgeRingTransform->LocalPosition();
    // For the diagonal, 0.25 / 4 = 0.0625 of the way, so x is 3 × 0.0625 = 0.1875, halved to
    // 0.09375 under the zoomed camera.
    EXPECT_NEAR(ring.x, dx * std::clamp(kRingY / dy, 0.0f, 1.0f) * toLocal, 1e-4f);
    // Unlike x, the ring's height is not converted by the scales.
    EXPECT_EQ(ring.y, kRingY);
    EXPECT_EQ(ring.z, -0.5f);
}

// ZoomedCamera keeps the 101 points of the unzoomed diagonal although its local length is only
// 2.5: the length that picks the step is taken in world units.
INSTANTIATE_TEST_SUITE_P(Lengths, LinesMoving,
                         testing::Values(MovingCase{"Length2Step5", 0, 2, 1, 1, 21},
                                         MovingCase{"Length1Step10", 0, 1, 1, 1, 11},
                                         MovingCase{"Length04Step20", 0, 0.4f, 1, 1, 6},
                                         MovingCase{"Length3Step2", 0, 3, 1, 1, 51},
                                         // 3 across and 4 up: length 5, every sample.
                                         MovingCase{"Length5Diagonal", 3 / kSceneWidth, 4, 1, 1, 101},
                                         MovingCase{"ZoomedCamera", 3 / kSceneWidth, 4, 2, 1, 101},
                                         MovingCase{"NarrowPlayField", 0, 2, 1, 0.8f, 21}),
                         [](const auto& info) { return std::string(info.param.name); });

// The chart time picks the current segment and the canvas floor picks the place along it, so the
// two can disagree.
struct RingPlaceCase {
    const char* name;
    float chartTime;
    float canvasFloor;
    float expectedX;
};

class LinesRingPlace : public Lines, public testing::WithParamInterface<RingPlaceCase> {};

// Segment 0 from x 0 at floor 0 to x 0.5 at floor 2, segment 1 straight up to floor 4 and then to
// x 0.1 at floor 6; the canvas stands 0.75 to the right.
TEST_P(LinesRingPlace, FollowsTheCurrentSegmentAtTheCanvasFloor) {
    const RingPlaceCase& c = GetParam();
    Build(ChartOf({{Point(0, 0, 0), Point(2, 0.5f, 2), Point(4, 0.5f, 4), Point(6, 0.1f, 6)}}));
    Frame(c.chartTime, {c.canvasFloor}, {0.75f});
    const Vec3 ring = Group(0).judgeRingTransform->LocalPosition();
    EXPECT_NEAR(ring.x, c.expectedX, 1e-4f);
    EXPECT_EQ(ring.y, kRingY);
    EXPECT_EQ(ring.z, -0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, LinesRingPlace,
    testing::Values(RingPlaceCase{"HalfwayAlongTheFirst", 1, 1, 0.25f * kSceneWidth + 0.75f},
                    RingPlaceCase{"BeforeTheStartHeldAtItsStart", -1, -1, 0.75f},
                    RingPlaceCase{"PastTheFirstsEndHeldAtItsEnd", 1.5f, 3, 0.5f * kSceneWidth + 0.75f},
                    RingPlaceCase{"OnTheSecond", 3, 3, 0.5f * kSceneWidth + 0.75f},
                    RingPlaceCase{"QuarterAlongTheThird", 5, 4.5f, 0.4f * kSceneWidth + 0.75f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lines, TheRingFollowsTheSegmentsInTimeOnlyForward) {
    Build(ChartOf({{Point(0, 0, 0), Point(2, 0.5f, 2), Point(4, 0.5f, 4), Point(6, 0.1f, 6)}}));
    Frame(5, {4.5f});
    // The first frame already plays at time 5, so the index passes two segments within one frame.
    EXPECT_EQ(Group(0).nowLineIndex, 2);
    Frame(1, {4.5f});
    EXPECT_EQ(Group(0).nowLineIndex, 2) << "the current segment never steps back";
}

// A key holds a start colour, an end colour and a time.
struct RingColorCase {
    const char* name;
    std::vector<ColorKeyPoint> keys;
    float chartTime;
    Color expected;
};

class LinesRingColor : public Lines, public testing::WithParamInterface<RingColorCase> {};

// The line spans chart times 0 to 4.
TEST_P(LinesRingColor, ComesFromTheKeysInsideTheLinesTimeSpan) {
    const RingColorCase& c = GetParam();
    Chart chart = ChartOf({{Point(0, 0, 0), Point(4, 0, 4)}});
    chart.lines[0].judgeRingColor = c.keys;
    Build(chart);
    // Canvas floor 1 puts the ends at heights −1 and 3, inside the band at any chart time. The
    // ring is therefore lent even in the cases where its colour is clear.
    Frame(c.chartTime, {1});
    engine::SpriteRenderer* ring = Group(0).LentRing();
    ASSERT_NE(ring, nullptr);
    ExpectColor(ring->GetColor(), c.expected, "ring");
    ExpectColor(Group(0).GetColor(), c.expected, "ring plan");
    EXPECT_EQ(ring->GetTransform().Parent(), Group(0).judgeRingTransform.Get());
}

const Color32 kRed{255, 0, 0, 255};
const Color32 kBlue{0, 0, 255, 255};
const Color32 kGreenHalf{0, 255, 0, 128};

// Between two keys the colour runs from the earlier key's start colour to its own end colour, not
// to the next key's: at time 1 of 0 to 2, red to blue gives (0.5, 0, 0.5). The last key holds its
// start colour. Of two keys at one time the later listed wins, and before the first key that key's
// start colour applies.
INSTANTIATE_TEST_SUITE_P(
    Keys, LinesRingColor,
    testing::Values(
        RingColorCase{"OneKeyInsideTheSpan", {{kRed, kBlue, 0}}, 2, C(1, 0, 0, 1)},
        RingColorCase{"BeforeTheFirstSegmentStarts", {{kRed, kBlue, 0}}, -0.5f, Color::Clear()},
        RingColorCase{"AfterTheLastSegmentEnds", {{kRed, kBlue, 0}}, 4.5f, Color::Clear()},
        RingColorCase{
            "HalfwayToTheNextKey", {{kRed, kBlue, 0}, {kGreenHalf, kGreenHalf, 2}}, 1, C(0.5f, 0, 0.5f, 1)},
        RingColorCase{"OnTheLastKey", {{kRed, kBlue, 0}, {kGreenHalf, kRed, 2}}, 3, C(0, 1, 0, 128 / 255.0f)},
        RingColorCase{"TwoKeysAtOneTime", {{kRed, kBlue, 1}, {kBlue, kRed, 1}}, 2, C(0, 0, 1, 1)},
        RingColorCase{"FirstKeyStillAheadUsesIt", {{kRed, kBlue, 3}, {kBlue, kBlue, 4}}, 1, C(1, 0, 0, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

// The tint's alpha sets how far red, green and blue move; the alpha drawn stays the point's own,
// 128 / 255.
struct TintCase {
    const char* name;
    std::uint8_t tintAlpha;
    Color expected;
};

class LinesTint : public Lines, public testing::WithParamInterface<TintCase> {};

// Points of colour (204, 102, 51, 128); a green tint whose alpha is its strength.
TEST_P(LinesTint, DrawsThePointsColoursTowardsTheTint) {
    const TintCase& c = GetParam();
    const Color32 point{204, 102, 51, 128};
    // Three points of one colour give two segments that can be drawn as one.
    Chart chart =
        ChartOf({{Point(0, 0, 0, 0, point), Point(2, 0.5f, 2, 0, point), Point(4, 0, 4, 0, point)}});
    // One key with equal start and end colours keeps the tint constant over time.
    chart.lines[0].lineColor = {{Color32{0, 255, 0, c.tintAlpha}, Color32{0, 255, 0, c.tintAlpha}, 0}};
    Build(chart);
    Frame(1, {1});
    LineInformation& head = Segment(0, 0);
    ASSERT_TRUE(Segment(0, 1).asData) << "the two segments of one colour merge";
    engine::LineRenderer* renderer = head.LentRenderer();
    ASSERT_NE(renderer, nullptr);
    ExpectColor(renderer->StartColor(), c.expected, "start");
    ExpectColor(renderer->EndColor(), c.expected, "end");
    // The merged segment is in the band and still borrows a renderer, so it counts against the
    // pool although it has no points.
    ASSERT_NE(Segment(0, 1).LentRenderer(), nullptr);
    EXPECT_EQ(Segment(0, 1).LentRenderer()->PositionCount(), 0) << "a merged segment draws nothing";
    ExpectColor(Segment(0, 1).LentRenderer()->StartColor(), C(0.8f, 0.4f, 0.2f, 128 / 255.0f),
                "a merged segment is not tinted");
    // The tint's colour is kept opaque and its strength separately in nowAlpha, so even at
    // strength 0 the colour reads as green.
    ExpectColor(Group(0).nowColor, C(0, 1, 0, 1), "tint");
    EXPECT_NEAR(Group(0).nowAlpha, c.tintAlpha / 255.0f, 1e-6f);
}

// Alpha 51 is a strength of 51 / 255 = 0.2: red 0.8 × 0.8 = 0.64, green 0.4 + 0.2 × 0.6 = 0.52,
// blue 0.2 × 0.8 = 0.16.
INSTANTIATE_TEST_SUITE_P(Strengths, LinesTint,
                         testing::Values(TintCase{"None", 0, C(0.8f, 0.4f, 0.2f, 128 / 255.0f)},
                                         TintCase{"Full", 255, C(0, 1, 0, 128 / 255.0f)},
                                         TintCase{"Half", 51, C(0.64f, 0.52f, 0.16f, 128 / 255.0f)}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tint is constant, so nothing changes in the frame where the segment appears. Its colour has
// to have been recorded while it had no renderer.
TEST_F(Lines, ATintChangeReachesSegmentsThatAreNotDrawnWhenTheyAppear) {
    Chart chart = ChartOf({{Point(0, 0, 0), Point(4, 0, 2)},
                           {Point(0, 0, 0), Point(4, 0, 20, 0, kRed), Point(8, 0, 30, 0, kRed)}});
    chart.lines[1].lineColor = {{kBlue, kBlue, 0}};
    Build(chart);
    Frame(1, {0});
    // Spans floors 20 to 30, above the band while the canvas is at 0. Its red points are fully
    // covered by the opaque blue tint.
    LineInformation& later = Segment(1, 1);
    EXPECT_EQ(later.LentRenderer(), nullptr);
    ExpectColor(later.StartColor(), C(0, 0, 1, 1), "plan of a segment without renderer");
    // The ends are now at heights −5 and 5, and the upper one is inside the band.
    Frame(2, {25});
    ASSERT_NE(later.LentRenderer(), nullptr);
    ExpectColor(later.LentRenderer()->StartColor(), C(0, 0, 1, 1), "on appearing");
}

// Drawn through the camera: a 1080 × 1920 screen, the camera 9.6 units high at the origin, so
// screen = (540 + 100 x, 960 − 100 y). The segment runs straight up from the origin, 2 units, one
// unit wide (the pooled template's width).
TEST_F(Lines, ALentSegmentIsInTheDrawListAndAReturnedOneIsNot) {
    Build(ChartOf({{Point(0, 0, 0), Point(4, 0, 2)}}));
    // Created before the frame is stepped, so that this frame is drawn through it.
    engine::GameObject* eye = engine::GameObject::Create("Camera");
    eye->GetTransform().SetPosition({0, 0, -10});
    auto* camera = eye->AddComponent<engine::Camera>();
    // An orthographic size is half the visible height: 19.2 units fill 1920 pixels, 100 pixels per
    // unit.
    camera->SetOrthographicSize(9.6f);
    Frame(1, {0});
    engine::LineRenderer* renderer = Segment(0, 0).LentRenderer();
    ASSERT_NE(renderer, nullptr);
    // Kept by value, since after the second frame the segment no longer leads to this renderer.
    const auto source = renderer->GetGameObject().InstanceId();
    // Collects pointers to the commands that carry the renderer's id; they are used before the
    // next frame is drawn.
    auto drawnBy = [&](const engine::DrawList& list) {
        std::vector<const engine::DrawCommand*> found;
        for (const engine::DrawCommand& c : list.Commands()) {
            if (c.sourceId == source)
                found.push_back(&c);
        }
        return found;
    };
    const auto commands = drawnBy(backend_->LastDrawList());
    ASSERT_EQ(commands.size(), 1u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const engine::DrawVertex& v : commands[0]->vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    // Half a unit to each side of x 0 is 540 ± 50. Heights 0 to 2 give 960 down to 760, as screen
    // y grows downwards.
    EXPECT_NEAR(minX, 490, 0.01f);
    EXPECT_NEAR(maxX, 590, 0.01f);
    EXPECT_NEAR(minY, 760, 0.01f);
    EXPECT_NEAR(maxY, 960, 0.01f);

    // The segment now spans heights −10 to −8, below the band.
    Frame(2, {10});
    EXPECT_EQ(Segment(0, 0).LentRenderer(), nullptr);
    EXPECT_TRUE(drawnBy(backend_->LastDrawList()).empty()) << "a parked renderer draws nothing";
}

// Downloaded charts can hold values no chart maker meant; the level draws on without a crash or a
// point that is not a number.
struct OddChartCase {
    const char* name;
    Chart chart;
    float cameraScale;
};

class LinesOddCharts : public Lines, public testing::WithParamInterface<OddChartCase> {};

TEST_P(LinesOddCharts, DrawWithoutCrashOrBrokenPoints) {
    const OddChartCase& c = GetParam();
    Build(c.chart);
    scene_.camera->scale = c.cameraScale;
    // Time and canvas floor advance together, from before the line to well past its end. Only
    // canvas 0 gets a floor position, so the charts with two canvases also run with one entry too
    // few.
    for (float t : {-1.0f, 0.0f, 1.0f, 2.0f, 50.0f}) {
        Frame(t, {t});
        // Looks only at the groups and renderers that exist; a chart that yields none passes by
        // not crashing.
        for (const auto& group : scene_.lines->lineGroups) {
            EXPECT_TRUE(Finite(group->judgeRingTransform->LocalPosition())) << "ring at " << t;
            for (const auto& segment : group->lines) {
                if (engine::LineRenderer* renderer = segment->LentRenderer()) {
                    for (const Vec3& p : renderer->Positions())
                        EXPECT_TRUE(Finite(p)) << "segment point at " << t;
                }
            }
        }
        // Compared with the pool's current size and not kPoolSize, so a pool that grew still
        // passes as long as no renderer is lost.
        EXPECT_EQ(LineRenderersAccountedFor(), scene_.linePool->poolSize);
    }
}

// Gives the first line the same keys for its ring and its tint; the chart must have at least one
// line.
Chart WithRingKeys(Chart chart, std::vector<ColorKeyPoint> keys) {
    chart.lines[0].judgeRingColor = std::move(keys);
    // Copied from the ring's keys because the parameter has already been moved from.
    chart.lines[0].lineColor = chart.lines[0].judgeRingColor;
    return chart;
}

// Several cases aim at one division or overflow each: FlatSegment has a floor span of 0,
// CameraZoomZero a scale of 0 and ColourKeysAtOneTime no time between keys. In HugeFloors the span
// of 6e38 exceeds the largest float, about 3.4e38, and becomes infinite.
INSTANTIATE_TEST_SUITE_P(
    Charts, LinesOddCharts,
    testing::Values(
        OddChartCase{"LineWithoutPoints", ChartOf({{}}), 1},
        OddChartCase{"LineOfOnePoint", ChartOf({{Point(0, 0, 0)}}), 1},
        OddChartCase{"FlatSegment", ChartOf({{Point(0, 0, 1), Point(4, 0.5f, 1)}}), 1},
        OddChartCase{"UnknownEase", ChartOf({{Point(0, 0, 0, 0, kWhite, 99), Point(4, 1, 2, 1)}}, 2), 1},
        OddChartCase{"CameraZoomZero", ChartOf({{Point(0, 0, 0, 0), Point(4, 0.5f, 2, 1)}}, 2), 0},
        OddChartCase{"EndOnACanvasTheLevelLacks", ChartOf({{Point(0, 0, 0, 0), Point(4, 0.5f, 2, 7)}}), 1},
        OddChartCase{"HugeFloors", ChartOf({{Point(0, 0, -3e38f), Point(4, 1, 3e38f)}}), 1},
        OddChartCase{"HugeFloorsAcrossCanvases",
                     ChartOf({{Point(0, 0, -3e38f, 0), Point(4, 1, 3e38f, 1)}}, 2), 1},
        OddChartCase{"ColourKeysAtOneTime",
                     WithRingKeys(ChartOf({{Point(0, 0, 0), Point(4, 0, 2)}}),
                                  {{kRed, kBlue, 1}, {kBlue, kRed, 1}, {kRed, kRed, 1}}),
                     1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace leveltest

/*
 * Drives a slider with injected touches, frame by frame, and checks where it follows the finger
 * and where it settles. While a finger drags, the internal position moves with it. When the drag
 * ends, a target is chosen and the position eases towards it, with the reported value limited at
 * both ends. Touches are injected between steps, so each one needs a runner step before its effect
 * can be read. Other tests cover what refuses or ends a drag, such as blocked touches, open
 * windows and the bottom of the screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/device/Screen.h"
#include "engine/input/InputInjector.h"
#include "game/ui/StepSlideControl.h"
#include "game/ui/TouchBlocker.h"
#include "game/ui/WindowControl.h"

using namespace engine;

namespace {

constexpr float kWidth = 1080;
constexpr float kHeight = 1920;
constexpr int kFinger = 0;

class StepSlideControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Current().SetSize(static_cast<int>(kWidth), static_cast<int>(kHeight));
        auto* go = GameObject::Create("slide");
        slide = go->AddComponent<StepSlideControl>();
        slide->minValue = -3;
        slide->maxValue = 3;
        // Collects every reported position, so tests can check both the latest value and how often
        // it was reported.
        slide->update.AddListener([this](float p) { reported.push_back(p); });
    }

    // A point at a fraction of the screen width, in the upper part that drags.
    static Vec2 At(float xFraction, float yFraction = 0.6f) {
        // Fractions become pixels of the 1080 x 1920 screen set in SetUp, so At(0.5f) is (540,
        // 1152).
        return {xFraction * kWidth, yFraction * kHeight};
    }

    // Finger down, then one move per frame in equal parts, without lifting.
    void Hold(float from, float to, int moves, int finger = kFinger) {
        input.Down(finger, At(from));
        // The press gets a frame of its own, so the drag starts at from and the first move already
        // counts as movement.
        runner.Step();
        for (int i = 1; i <= moves; ++i) {
            input.Move(finger, At(from + (to - from) * static_cast<float>(i) / static_cast<float>(moves)));
            runner.Step();
        }
    }
    // A slow drag: the finger rests a few frames before it lifts, so nothing flicks.
    void SlowSwipe(float from, float to) {
        Hold(from, to, 20);
        runner.Steps(4);
        input.Up(kFinger);
        // One second leaves the easing enough frames to arrive at its target before the position
        // is compared.
        runner.RunFor(1.0);
    }

    HeadlessRunner runner;
    InputInjector input;
    StepSlideControl* slide = nullptr;
    std::vector<float> reported;
};

struct SwipeCase {
    const char* name;
    float startPosition;
    float from, to;
    float settled;
};

class StepSlideSwipeTest : public StepSlideControlTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(StepSlideSwipeTest, ASlowSwipeSettlesOnTheNearestStepWithHalvesToEven) {
    const auto& c = GetParam();
    // Set before the first step, this is taken over as the starting position.
    slide->nowPosition = c.startPosition;
    runner.Step();
    SlowSwipe(c.from, c.to);
    EXPECT_FALSE(slide->Dragging());
    EXPECT_FLOAT_EQ(slide->MoveTarget(), c.settled);
    // Target, internal position and reported position must all agree once the slider is at rest.
    EXPECT_FLOAT_EQ(slide->InternalPosition(), c.settled);
    EXPECT_FLOAT_EQ(slide->nowPosition, c.settled);
    EXPECT_FLOAT_EQ(reported.back(), c.settled);
}

// A drag over 0.6 of the width from 0 ends at 0.6 and rounds to 1. Exactly half rounds to the even
// neighbour: 0.5 goes to 0, but 1.5 goes to 2. From 3, a drag of 0.8 reaches 3.8, and the target
// is held at the maximum of 3.
INSTANTIATE_TEST_SUITE_P(Swipes, StepSlideSwipeTest,
                         ::testing::Values(SwipeCase{"FourTenthsBack", 0, 0.2f, 0.6f, 0},
                                           SwipeCase{"SixTenthsOn", 0, 0.2f, 0.8f, 1},
                                           SwipeCase{"HalfFromZeroStays", 0, 0.25f, 0.75f, 0},
                                           SwipeCase{"HalfFromOneGoesToTwo", 1, 0.25f, 0.75f, 2},
                                           SwipeCase{"SixTenthsLeft", 0, 0.8f, 0.2f, -1},
                                           SwipeCase{"PastTheEndStopsAtMax", 3, 0.1f, 0.9f, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepSlideControlTest, TheStartPositionIsClampedAndReportedEveryFrame) {
    slide->nowPosition = 7;
    runner.Steps(3);
    EXPECT_FLOAT_EQ(slide->InternalPosition(), 3);
    // Three steps give three reports even though nothing moves, and the first one is already
    // clamped from 7 to 3.
    EXPECT_EQ(reported, (std::vector<float>{3, 3, 3}));
}

TEST_F(StepSlideControlTest, TheDragFollowsTheFingerOneWidthPerStep) {
    slide->step = 2;
    runner.Step();
    Hold(0.2f, 0.5f, 3);
    EXPECT_TRUE(slide->Dragging());
    // With step 2 a full width counts as two, so 0.3 of the width moves the position by 0.6.
    EXPECT_NEAR(slide->InternalPosition(), 0.6f, 1e-5f);
    EXPECT_NEAR(reported.back(), 0.6f, 1e-5f);
    runner.Steps(3);
    input.Up(kFinger);
    runner.RunFor(0.5);
    // 0.6 settles on 1, so step scales the drag but does not restrict the resting places to
    // multiples of 2.
    EXPECT_FLOAT_EQ(slide->InternalPosition(), 1);
}

TEST_F(StepSlideControlTest, ReversedDragsMoveTheOtherWay) {
    slide->reverseResult = true;
    runner.Step();
    SlowSwipe(0.2f, 0.8f);
    // The drag of +0.6 counts as -0.6 and rounds to -1.
    EXPECT_FLOAT_EQ(slide->InternalPosition(), -1);
}

TEST_F(StepSlideControlTest, AFlickCarriesAShortSwipeOnByTheSpeedsBeforeTheLastFrame) {
    slide->slideSensitive = 2.5f;
    runner.Step();
    // 0.1 width per frame for three frames, then one still frame: the speeds before the newest
    // average 0.1, so 0.3 + 0.25 rounds up; counting the still frame would give 0.47 and fall back.
    Hold(0.2f, 0.5f, 3);
    runner.Step();
    input.Up(kFinger);
    runner.Step();
    EXPECT_FLOAT_EQ(slide->MoveTarget(), 1);
    runner.RunFor(0.5);
    EXPECT_FLOAT_EQ(slide->InternalPosition(), 1);
}

TEST_F(StepSlideControlTest, TheSameShortSwipeWithoutMomentumFallsBack) {
    runner.Step();
    Hold(0.2f, 0.5f, 3);
    input.Up(kFinger);
    runner.RunFor(0.5);
    // slideSensitive is left alone here, so only the distance counts, and 0.3 rounds back to 0.
    EXPECT_FLOAT_EQ(slide->InternalPosition(), 0);
}

TEST_F(StepSlideControlTest, AFastFlickFarBeyondOneStepMovesOnlyOneStepEitherWay) {
    // The finger covers 0.225 of the width per frame. Multiplied by 40 that would carry the slider
    // 9 positions on, so the limit of one step is what decides the result.
    slide->slideSensitive = 40;
    slide->nowPosition = 1;
    runner.Step();
    Hold(0.05f, 0.95f, 4);
    input.Up(kFinger);
    runner.RunFor(0.5);
    EXPECT_FLOAT_EQ(slide->InternalPosition(), 2);

    // The second flick starts from the settled 2, so the limit is measured from where the drag
    // began.
    Hold(0.95f, 0.05f, 4);
    input.Up(kFinger);
    runner.RunFor(0.5);
    EXPECT_FLOAT_EQ(slide->InternalPosition(), 1);
}

TEST_F(StepSlideControlTest, ElasticClampKnownAnswers) {
    // The results fit excess / (1 + excess) beyond the limit: 0.5 gives 1/3 and 1 gives 0.5. The
    // overshoot therefore stays below 1 however far the value goes, and values inside the range
    // are unchanged.
    EXPECT_FLOAT_EQ(StepSlideControl::ElasticClamp(3.5f, -3, 3), 3 + 1.0f / 3);
    EXPECT_FLOAT_EQ(StepSlideControl::ElasticClamp(-3.5f, -3, 3), -3 - 1.0f / 3);
    EXPECT_FLOAT_EQ(StepSlideControl::ElasticClamp(4, -3, 3), 3.5f);
    EXPECT_FLOAT_EQ(StepSlideControl::ElasticClamp(1.25f, -3, 3), 1.25f);
    EXPECT_FLOAT_EQ(StepSlideControl::ElasticClamp(3, -3, 3), 3);
    EXPECT_LT(StepSlideControl::ElasticClamp(1000, -3, 3), 4);
}

TEST_F(StepSlideControlTest, ADragPastTheEndReportsAnElasticPositionAndSpringsBack) {
    slide->nowPosition = 3;
    runner.Step();
    Hold(0.25f, 0.75f, 5);
    // The internal position keeps the true 3 + 0.5, while nowPosition and the reports get the
    // elastic 3.33. Reading the wrong one of the two would bend the drag a second time.
    EXPECT_FLOAT_EQ(slide->InternalPosition(), 3.5f);
    EXPECT_FLOAT_EQ(slide->nowPosition, 3 + 1.0f / 3);
    EXPECT_FLOAT_EQ(reported.back(), 3 + 1.0f / 3);
    input.Up(kFinger);
    runner.RunFor(0.5);
    EXPECT_FLOAT_EQ(reported.back(), 3);
}

struct RefusedCase {
    const char* name;
    // Height of the touch as a fraction of the screen, measured from the bottom.
    float y;
    bool blocked;
    bool window;
    bool allowMove;
};

class StepSlideRefusedTest : public StepSlideControlTest,
                             public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(StepSlideRefusedTest, ATouchThatDoesNotQualifyNeverDrags) {
    const auto& c = GetParam();
    // The obstacle is set up before the finger goes down, so the touch meets it from its first
    // frame.
    if (c.blocked)
        TouchBlocker::Block(false);
    if (c.window)
        GameObject::Create("window")->AddComponent<WindowControl>();
    slide->SetAllowMove(c.allowMove);
    runner.Step();
    input.Down(kFinger, At(0.2f, c.y));
    runner.Step();
    for (float x : {0.4f, 0.6f, 0.8f}) {
        input.Move(kFinger, At(x, c.y));
        runner.Step();
        // Checked after each move, because a drag that starts for a single frame and ends again
        // would be missed by a check at the end.
        EXPECT_FALSE(slide->Dragging());
    }
    input.Up(kFinger);
    runner.RunFor(0.5);
    EXPECT_FLOAT_EQ(slide->InternalPosition(), 0);
    EXPECT_FLOAT_EQ(reported.back(), 0);
}

// The second case lies exactly on the boundary and is refused, so a touch has to be strictly above
// 0.3 of the height to drag. Each of the others breaks one condition and meets the rest.
INSTANTIATE_TEST_SUITE_P(Refusals, StepSlideRefusedTest,
                         ::testing::Values(RefusedCase{"BottomOfTheScreen", 0.2f, false, false, true},
                                           RefusedCase{"ExactlyThreeTenthsUp", 0.3f, false, false, true},
                                           RefusedCase{"TouchesBlocked", 0.6f, true, false, true},
                                           RefusedCase{"WindowOpen", 0.6f, false, true, true},
                                           RefusedCase{"MoveNotAllowed", 0.6f, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepSlideControlTest, ABlockMidDragEndsItWithItsStepAndARestartedDragBeginsAfresh) {
    runner.Step();
    Hold(0.1f, 0.7f, 10);
    runner.Steps(3);
    // The finger is still down, so it is the block that ends the drag. The 0.6 covered so far is
    // settled as if the finger had lifted, which gives target 1.
    TouchBlocker::Block(false);
    runner.Step();
    EXPECT_FALSE(slide->Dragging());
    EXPECT_FLOAT_EQ(slide->MoveTarget(), 1);
    runner.RunFor(0.5);
    EXPECT_FLOAT_EQ(slide->InternalPosition(), 1);

    // The finger still rests at 0.7; once free it drags again from there, not from where it began.
    TouchBlocker::Release(false);
    runner.Step();
    EXPECT_TRUE(slide->Dragging());
    // Starting again must not make the slider jump: it stays at 1 until the finger moves, and 0.1
    // of the width then brings it to 1.1.
    EXPECT_FLOAT_EQ(slide->InternalPosition(), 1);
    input.Move(kFinger, At(0.8f));
    runner.Step();
    EXPECT_NEAR(slide->InternalPosition(), 1.1f, 1e-5f);
}

TEST_F(StepSlideControlTest, AFingerSlidingIntoTheBottomEndsTheDrag) {
    runner.Step();
    Hold(0.1f, 0.7f, 10);
    runner.Steps(3);
    // Only the height changes, to 0.1 of the screen. The drag ends there and its 0.6 rounds to 1.
    input.Move(kFinger, At(0.7f, 0.1f));
    runner.Step();
    EXPECT_FALSE(slide->Dragging());
    EXPECT_FLOAT_EQ(slide->MoveTarget(), 1);
}

TEST_F(StepSlideControlTest, DragsWaitUntilTheLastOpenWindowLeaves) {
    auto* first = GameObject::Create("first")->AddComponent<WindowControl>();
    auto* second = GameObject::Create("second")->AddComponent<WindowControl>();
    runner.Step();
    // The finger goes down while both windows are open and never lifts, so the drag at the end
    // starts from a touch that was refused at first.
    Hold(0.2f, 0.4f, 2);
    first->Submit(1);
    runner.Step();
    // Closing one window is not enough while the second is still open.
    EXPECT_FALSE(slide->Dragging());
    second->Submit(0);
    runner.Step();
    EXPECT_TRUE(slide->Dragging());
}

TEST_F(StepSlideControlTest, AWindowClosedByItsDestructionNoLongerStopsDrags) {
    auto* windowObject = GameObject::Create("window");
    windowObject->AddComponent<WindowControl>();
    runner.Step();
    Hold(0.2f, 0.4f, 2);
    EXPECT_FALSE(slide->Dragging());
    // The window is destroyed without a submit, so it must leave the set of open windows on its
    // own, or drags would stay blocked for good.
    GameObject::Destroy(windowObject);
    runner.Step();
    runner.Step();
    EXPECT_TRUE(slide->Dragging());
}

TEST_F(StepSlideControlTest, OnlyTheFirstActiveFingerDrags) {
    runner.Step();
    Hold(0.2f, 0.5f, 3);
    input.Down(1, At(0.9f));
    runner.Step();
    input.Move(1, At(0.1f));
    runner.Step();
    // The second finger crosses 0.8 of the width without effect, and the position keeps the 0.3 of
    // the first.
    EXPECT_NEAR(slide->InternalPosition(), 0.3f, 1e-5f);
    input.Move(kFinger, At(0.6f));
    runner.Step();
    EXPECT_NEAR(slide->InternalPosition(), 0.4f, 1e-5f);
}

TEST_F(StepSlideControlTest, AFirstFingerInTheBottomKeepsASecondFingerFromDragging) {
    runner.Step();
    // The first finger is too low to drag, but it still holds the place of the active one, so the
    // second gets no turn although its own position would qualify.
    input.Down(kFinger, At(0.5f, 0.1f));
    input.Down(1, At(0.2f));
    runner.Step();
    input.Move(1, At(0.9f));
    runner.Step();
    EXPECT_FALSE(slide->Dragging());
    EXPECT_FLOAT_EQ(slide->InternalPosition(), 0);
}

TEST_F(StepSlideControlTest, SetPosJumpsAndEndsTheDrag) {
    runner.Step();
    Hold(0.2f, 0.5f, 3);
    slide->SetPos(9);
    // No step has run since the call, so SetPos ends the drag and moves position and target
    // together, without easing. 9 is clamped to 3.
    EXPECT_FALSE(slide->Dragging());
    EXPECT_FLOAT_EQ(slide->InternalPosition(), 3);
    EXPECT_FLOAT_EQ(slide->MoveTarget(), 3);
    slide->SetPos(-2);
    EXPECT_FLOAT_EQ(slide->InternalPosition(), -2);
}

TEST_F(StepSlideControlTest, GoToPosEasesByTheLerpFractionEachFrame) {
    slide->lerpSpeed = 0.25f;
    runner.Step();
    slide->GoToPos(-8);
    // Only the target changes at the call, clamped from -8 to -3. The position follows from the
    // next frame on.
    EXPECT_FLOAT_EQ(slide->MoveTarget(), -3);
    EXPECT_FLOAT_EQ(slide->InternalPosition(), 0);
    runner.Step();
    // A quarter of the remaining way is covered in each frame: 3 * 0.25 = 0.75, then 2.25 * 0.25 =
    // 0.5625, which makes -1.3125.
    EXPECT_FLOAT_EQ(slide->InternalPosition(), -0.75f);
    runner.Step();
    EXPECT_FLOAT_EQ(slide->InternalPosition(), -0.75f - 2.25f * 0.25f);
}

TEST_F(StepSlideControlTest, APausedGameKeepsTheDragFinite) {
    slide->slideSensitive = 1;
    runner.Step();
    // A time scale of 0 makes the scaled frame time 0, and a speed divided by it would be infinite
    // or not a number and spoil the position from then on.
    App::Current().SetTimeScale(0);
    Hold(0.1f, 0.7f, 4);
    runner.Steps(4);
    input.Up(kFinger);
    runner.Step();
    EXPECT_TRUE(std::isfinite(slide->InternalPosition()));
    // The target comes from the distance of 0.6 alone and rounds to 1.
    EXPECT_FLOAT_EQ(slide->MoveTarget(), 1);
    App::Current().SetTimeScale(1);
    runner.RunFor(0.5);
    EXPECT_FLOAT_EQ(slide->InternalPosition(), 1);
}

}  // namespace

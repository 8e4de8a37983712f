/*
 * Checks the two counted locks behind the touch blocker, one plain and one animated, chosen by the
 * bool given to Block and Release. Either lock keeps the blocker object active, while only the
 * animated one brings up the loading animation, and only after a delay. The locks are static and
 * work without a blocker in the scene, so a test decides itself when to call Start. The tests then
 * step time past the delay and the tweens and read the objects' active flags and the tween
 * counters.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "game/ui/TouchBlocker.h"
#include "tests/support/FrameRig.h"

using namespace engine;

namespace {

class TouchBlockerTest : public ::testing::Test {
protected:
    static constexpr float kDelay = 0.5f;
    // The margin of 0.05 s carries a run past the last frame of the show or hide tween.
    static constexpr double kTween = framerig::TouchBlockerRig::kLoadingTweenSeconds + 0.05;

    // The step after building lets the new blocker start and take over the locks. It is not part
    // of SetUp because the first test needs to take holds before a blocker exists.
    void Start() {
        rig = framerig::BuildTouchBlocker(kDelay);
        runner.Step();
    }
    bool BlockerShown() const { return rig.blocker->ActiveSelf(); }
    bool LoadingShown() const { return rig.loading->ActiveSelf(); }

    HeadlessRunner runner;
    framerig::TouchBlockerRig rig;
};

TEST_F(TouchBlockerTest, LocksWorkBeforeAnyBlockerStartsAndTheFirstOneAdoptsThem) {
    TouchBlocker::Block(true);
    TouchBlocker::Block(false);
    TouchBlocker::Release(false);
    // One release more than there were plain holds. The surplus must not eat into the animated
    // hold, which still reports as blocked below.
    TouchBlocker::Release(false);
    EXPECT_TRUE(TouchBlocker::Blocked());
    EXPECT_EQ(TouchBlocker::Current(), nullptr);
    Start();
    EXPECT_EQ(TouchBlocker::Current(), rig.touchBlocker);
    EXPECT_TRUE(BlockerShown());
    runner.RunFor(kDelay + 0.05);
    EXPECT_TRUE(rig.touchBlocker->AnimShown());
    runner.RunFor(kTween);
    EXPECT_TRUE(LoadingShown());
    TouchBlocker::Release(true);
    // The blocker goes at once, but the loading object stays active until the hide tween has run.
    EXPECT_FALSE(BlockerShown());
    runner.RunFor(kTween);
    EXPECT_FALSE(LoadingShown());
}

TEST_F(TouchBlockerTest, AStartedBlockerWithoutHoldsHidesItsBlocker) {
    Start();
    EXPECT_FALSE(BlockerShown());
    EXPECT_FALSE(TouchBlocker::Blocked());
    TouchBlocker::Block(false);
    EXPECT_TRUE(BlockerShown());
    TouchBlocker::Block(false);
    TouchBlocker::Release(false);
    // Two holds and one release leave one hold, so the blocker stays.
    EXPECT_TRUE(BlockerShown());
    TouchBlocker::Release(false);
    EXPECT_FALSE(BlockerShown());
    runner.RunFor(1.0);
    EXPECT_FALSE(rig.touchBlocker->AnimShown());
}

TEST_F(TouchBlockerTest, AShortAnimatedHoldShowsTheBlockerButNeverTheAnimation) {
    Start();
    TouchBlocker::Block(true);
    EXPECT_TRUE(BlockerShown());
    runner.RunFor(kDelay - 0.1);
    TouchBlocker::Release(true);
    // The hold lasted 0.4 s of the 0.5 s delay. Running on past the point where the delay would
    // have ended shows that the release cancelled the pending animation.
    runner.RunFor(1.0);
    EXPECT_FALSE(BlockerShown());
    EXPECT_FALSE(rig.touchBlocker->AnimShown());
    EXPECT_EQ(rig.tweens->showCompletes, 0);
    EXPECT_FALSE(LoadingShown());
}

TEST_F(TouchBlockerTest, TheAnimationShowsAfterTheDelayAndHidesWhileThePlainHoldKeepsTheBlocker) {
    Start();
    TouchBlocker::Block(false);
    TouchBlocker::Block(true);
    runner.RunFor(kDelay - 0.05);
    EXPECT_FALSE(rig.touchBlocker->AnimShown());
    // This moves the hold from 0.45 s to 0.55 s, across the 0.5 s delay.
    runner.RunFor(0.1);
    EXPECT_TRUE(rig.touchBlocker->AnimShown());
    runner.RunFor(kTween);
    EXPECT_EQ(rig.tweens->showCompletes, 1);
    EXPECT_TRUE(LoadingShown());
    TouchBlocker::Release(true);
    EXPECT_FALSE(rig.touchBlocker->AnimShown());
    EXPECT_TRUE(BlockerShown());
    runner.RunFor(kTween);
    EXPECT_EQ(rig.tweens->hideCompletes, 1);
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(BlockerShown());
    TouchBlocker::Release(false);
    EXPECT_FALSE(BlockerShown());
}

TEST_F(TouchBlockerTest, HidingWhileTheShowTweenRunsEndsItWhereItStands) {
    Start();
    TouchBlocker::Block(true);
    ASSERT_TRUE(runner.RunUntil([&] { return rig.touchBlocker->AnimShown(); }, 60));
    // Only 0.1 s into the show tween, so the release below hits it while running. Its completion
    // must then never be counted, while the hide tween completes normally.
    runner.RunFor(0.1);
    EXPECT_FALSE(rig.showAnim->isOver);
    TouchBlocker::Release(true);
    EXPECT_TRUE(rig.showAnim->isOver);
    runner.RunFor(1.0);
    EXPECT_EQ(rig.tweens->showCompletes, 0);
    EXPECT_EQ(rig.tweens->hideCompletes, 1);
    EXPECT_FALSE(LoadingShown());
}

TEST_F(TouchBlockerTest, ReleaseAllDropsEveryHoldOfOneLock) {
    Start();
    for (int i = 0; i < 3; ++i)
        TouchBlocker::Block(true);
    TouchBlocker::Block(false);
    // Drops three animated holds in one call; the remaining plain hold keeps the blocker up.
    TouchBlocker::ReleaseAll(true);
    EXPECT_EQ(TouchBlocker::animLock.Count(), 0);
    EXPECT_TRUE(BlockerShown());
    TouchBlocker::ReleaseAll(false);
    EXPECT_FALSE(BlockerShown());
    EXPECT_FALSE(TouchBlocker::Blocked());
}

TEST_F(TouchBlockerTest, CirclesRestartEveryOnePointThreeSecondsAQuarterApartWhileShown) {
    Start();
    auto& t1 = rig.circle1->times;
    auto& t2 = rig.circle2->times;
    runner.RunFor(3.0);
    // Forget starts recorded before the animation is shown, so index 0 is the first start after
    // showing.
    t1.clear();
    t2.clear();
    TouchBlocker::Block(true);
    ASSERT_TRUE(runner.RunUntil([&] { return rig.touchBlocker->AnimShown(); }, 60));
    double shownAt = Time::Now();
    runner.RunFor(4.0);
    TouchBlocker::Release(true);
    // The next starts would fall at 5.2 s and 4.15 s after showing, both inside this run, so the
    // exact sizes below also prove that the circles stop on release.
    runner.RunFor(3.0);
    const double frame = runner.FrameSeconds();
    ASSERT_EQ(t1.size(), 4u);  // 0, 1.3, 2.6, 3.9 s after showing
    ASSERT_EQ(t2.size(), 3u);  // 0.25, 1.55, 2.85 s
    EXPECT_NEAR(t1[0] - shownAt, 0, frame + 1e-9);
    EXPECT_NEAR(t2[0] - t1[0], 0.25, frame + 1e-9);
    for (std::size_t i = 1; i < t1.size(); ++i)
        EXPECT_NEAR(t1[i] - t1[i - 1], 1.3, frame + 1e-9);
    for (std::size_t i = 1; i < t2.size(); ++i)
        EXPECT_NEAR(t2[i] - t2[i - 1], 1.3, frame + 1e-9);
}

TEST_F(TouchBlockerTest, ASecondBlockerDestroysItselfAndTheFirstKeepsTheLocks) {
    Start();
    Ref<GameObject> first(&rig.touchBlocker->GetGameObject());
    framerig::TouchBlockerRig second = framerig::BuildTouchBlocker(kDelay, "Second");
    // Taken before the step, while the second blocker still exists; it turns false once the object
    // is destroyed.
    Ref<GameObject> secondObject(&second.touchBlocker->GetGameObject());
    runner.Step();
    EXPECT_FALSE(secondObject);
    EXPECT_TRUE(first);
    EXPECT_EQ(TouchBlocker::Current(), rig.touchBlocker);
    TouchBlocker::Block(false);
    EXPECT_TRUE(BlockerShown());
}

}  // namespace

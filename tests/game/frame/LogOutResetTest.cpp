/*
 * Logs the player out while the scene switcher is in one of four states and checks that the game
 * restarts in BeforeGame with nothing left over. Each case first takes locks, marks objects to
 * outlive a scene change and binds counting events, then lets begin put the switcher into its
 * state. After the reset, the old condition is allowed to pass and another switch is run, so a
 * surviving condition, load or event would show up in the counters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/frame/LogOutReset.h"
#include "game/frontend/BottomBar.h"
#include "game/ui/TouchBlocker.h"
#include "tests/support/SceneSwitchFixture.h"

using namespace engine;
using State = Quorvel::SceneManager::SwitchState;

namespace {

// What the scene switcher is doing when the player is logged out.
struct LogOutCase {
    const char* name;
    std::function<void(Quorvel::SceneManager&, bool& ready)> begin;
};

class LogOutResetTest : public framerig::SceneSwitchFixture,
                        public ::testing::WithParamInterface<LogOutCase> {};

TEST_P(LogOutResetTest, RestartsAtBeforeGameWithEveryLockReleasedAndNoStaleLoad) {
    // This reference and the ones to bar and cut are tested after the reset, where they must read
    // as false because their objects are gone.
    Ref<GameManager> oldManager = GameManager::Instance;
    Ref<TouchBlocker> touchBlocker(TouchBlocker::Current());
    ASSERT_TRUE(touchBlocker);
    Ref<GameObject> bar(GameObject::Create("bar"));
    Switcher().DontDestroyOnLoadScene(bar.Get());
    Ref<GameObject> cut(GameObject::Create("cut"));
    Switcher().DontDestroyBeforeCutIn(cut.Get());

    int backUnlocks = 0, waitOvers = 0, loadOvers = 0;
    BottomBar::BackLock.OnUnlock = [&] { ++backUnlocks; };
    // Uneven holds of both kinds, and two on BackLock, make sure that whole counts are dropped:
    // releasing one hold each would leave some above zero.
    TouchBlocker::Block(false);
    TouchBlocker::Block(false);
    TouchBlocker::Block(true);
    BottomBar::BackLock.Lock();
    BottomBar::BackLock.Lock();
    runner.RunFor(1.0);
    EXPECT_TRUE(touchBlocker->AnimShown());

    bool ready = false;
    Switcher().SetLoadOverBoundEvent(Counting(loadOvers));
    Switcher().SetWaitOverBoundEvent(Counting(waitOvers));
    GetParam().begin(Switcher(), ready);
    runner.Steps(3);
    // Taken before the reset, while the switcher still knows its load. It may be null, as not
    // every state has one.
    auto staleLoad = Switcher().PendingLoad();
    int loadOversBefore = loadOvers;
    ASSERT_EQ(waitOvers, 0);

    ResetFrameForLogOut();
    EXPECT_FALSE(TouchBlocker::Blocked());
    EXPECT_EQ(TouchBlocker::normalLock.Count(), 0);
    EXPECT_EQ(TouchBlocker::animLock.Count(), 0);
    EXPECT_EQ(BottomBar::BackLock.Count(), 0);
    EXPECT_EQ(backUnlocks, 1);
    EXPECT_FALSE(touchBlocker->AnimShown());
    EXPECT_FALSE(touchBlocker->blocker->ActiveSelf());

    // In the waiting case a condition that outlived the reset would pass now and raise waitOvers.
    ready = true;
    runner.Step();
    EXPECT_EQ(Active(), "BeforeGame");
    EXPECT_FALSE(oldManager);
    EXPECT_FALSE(bar);
    EXPECT_FALSE(cut);
    ASSERT_TRUE(GameManager::Instance);
    EXPECT_TRUE(Idle());
    if (staleLoad && !staleLoad->IsDone())
        ADD_FAILURE() << "the switch's load is still pending";

    runner.Steps(2);
    EXPECT_EQ(TouchBlocker::Current(), touchBlocker.Get());
    EXPECT_EQ(GameObject::Find("TouchBlocker"), &touchBlocker->GetGameObject());
    // A complete switch after the reset would call the old events if they were still bound.
    SwitchTo("B");
    runner.RunFor(2.0);
    EXPECT_EQ(Active(), "B");
    EXPECT_EQ(waitOvers, 0);
    EXPECT_EQ(loadOvers, loadOversBefore);
}

INSTANTIATE_TEST_SUITE_P(
    SwitcherStates, LogOutResetTest,
    ::testing::Values(LogOutCase{"Idle", [](auto&, bool&) {}},
                      LogOutCase{"Prepared", [](auto& s, bool&) { s.PreparedNextScene("Slow"); }},
                      LogOutCase{"Loading", [](auto& s, bool&) { s.StartNextScene("Slow", 0); }},
                      LogOutCase{"WaitingForTheCondition",
                                 [](auto& s, bool& ready) {
                                     s.StartNextScene("C", 0, [&ready] { return ready; });
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

/*
 * Checks that BlockTouchService holds the touch and back locks for a given time and then lets them
 * go. The holds depend on a running GameManager, so most tests build one before they ask the
 * service for anything. Both locks are static and shared by the whole process, so a hold that is
 * not given back would carry over into the next test.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "game/frontend/BottomBar.h"
#include "game/ui/BlockTouchService.h"
#include "game/ui/TouchBlocker.h"
#include "tests/support/FrameRig.h"

using namespace engine;

namespace {

class BlockTouchServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneRegistry::Register("Screen", [](Scene&) { GameObject::Create("Screen.root"); });
        // A second scene to change to, so that the scene in which the service was created can go
        // away during a hold.
        SceneRegistry::Register("Other", [](Scene&) { GameObject::Create("Other.root"); });
        runner.GetApp().Scenes().LoadSceneNow("Screen");
    }
    BlockTouchService* MakeService() {
        return GameObject::Create("service")->AddComponent<BlockTouchService>();
    }

    HeadlessRunner runner;
};

// The service sits in the scene that is replaced, yet the hold must neither end early nor stay for
// good. The checks at 0.9 and 1.1 seconds lie on either side of the one-second duration, far
// enough from it not to depend on the exact frame.
TEST_F(BlockTouchServiceTest, BlockTouchHoldsTouchAndBackUntilTheDurationEvenIfItsSceneGoes) {
    framerig::BuildGameManager();
    MakeService()->BlockTouch(1.0f);
    EXPECT_EQ(TouchBlocker::normalLock.Count(), 1);
    EXPECT_EQ(BottomBar::BackLock.Count(), 1);
    runner.GetApp().Scenes().LoadScene("Other");
    runner.RunFor(0.9);
    EXPECT_TRUE(TouchBlocker::Blocked());
    EXPECT_TRUE(BottomBar::BackLock.Locked());
    runner.RunFor(0.2);
    EXPECT_FALSE(TouchBlocker::Blocked());
    EXPECT_FALSE(BottomBar::BackLock.Locked());
}

TEST_F(BlockTouchServiceTest, BlockBackHoldsOnlyTheBackLock) {
    framerig::BuildGameManager();
    // Touch must stay free here, unlike with BlockTouch, which takes both locks.
    MakeService()->BlockBack(0.5f);
    EXPECT_FALSE(TouchBlocker::Blocked());
    EXPECT_TRUE(BottomBar::BackLock.Locked());
    runner.RunFor(0.6);
    EXPECT_FALSE(BottomBar::BackLock.Locked());
}

// Zero and a negative duration are treated alike. No frame runs before the checks, so the locks
// have to be free by the time the calls return.
TEST_F(BlockTouchServiceTest, NoDurationReleasesAtOnce) {
    framerig::BuildGameManager();
    BlockTouchService* service = MakeService();
    service->BlockTouch(0);
    service->BlockBack(-1);
    EXPECT_FALSE(TouchBlocker::Blocked());
    EXPECT_FALSE(BottomBar::BackLock.Locked());
}

// Covers two ways of having no running manager: none built, and one whose object is inactive. With
// nothing to time the release, a hold that was kept would lock the player out.
TEST_F(BlockTouchServiceTest, WithoutARunningGameManagerTheHoldsAreGivenBackAtOnce) {
    LogCapture capture;
    BlockTouchService* service = MakeService();
    service->BlockTouch(1.0f);
    EXPECT_FALSE(TouchBlocker::Blocked());
    EXPECT_FALSE(BottomBar::BackLock.Locked());

    GameManager* manager = framerig::BuildGameManager();
    manager->GetGameObject().SetActive(false);
    service->BlockBack(1.0f);
    EXPECT_FALSE(BottomBar::BackLock.Locked());
    int releasedAtOnce = 0;
    // Each match adds 1 as a bool. Two are expected, one for BlockTouch without a manager and one
    // for BlockBack with the inactive one.
    for (const auto& message : capture.Messages(LogLevel::Warning))
        releasedAtOnce += message.find("released at once") != std::string::npos;
    EXPECT_EQ(releasedAtOnce, 2);
}

}  // namespace

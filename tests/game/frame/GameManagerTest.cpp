/*
 * Exercises the game manager and the small components around it: the instance across scene
 * switches, focus changes turned into server calls, timed destruction, development objects and
 * quitting. The fixture registers two scenes and installs a spy that records server calls. Tests
 * that need a manager load or build one, then step frames and look at references, which turn false
 * when their object is gone, or at the recorded calls.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "game/frame/DestroyTimers.h"
#include "game/frame/ExitGameService.h"
#include "game/frame/GameManager.h"
#include "game/frame/SceneManager.h"
#include "game/frame/TestObject.h"
#include "tests/support/FrameRig.h"

using namespace engine;
using framerig::SpyServerHooks;
using framerig::TestAccount;

namespace {

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registering does not run the builder, so no manager exists until a test loads Start;
        // some tests rely on its absence.
        SceneRegistry::Register("Start", [](Scene&) { framerig::BuildGameManager(); });
        SceneRegistry::Register("Next", [](Scene&) { GameObject::Create("Next.root"); });
        ServerHooks::Set(spy);
    }

    HeadlessRunner runner;
    // Shared with ServerHooks, so the test reads the same call list that the game code writes to.
    std::shared_ptr<SpyServerHooks> spy = std::make_shared<SpyServerHooks>();
};

TEST_F(GameManagerTest, ItBecomesTheInstanceAndSurvivesSwitchesAsAKeptObject) {
    runner.GetApp().Scenes().LoadSceneNow("Start");
    ASSERT_TRUE(GameManager::Instance);
    Ref<GameManager> first = GameManager::Instance;
    EXPECT_EQ(first->sceneManager->KeptObjects(), std::vector<GameObject*>{&first->GetGameObject()});
    first->sceneManager->StartNextScene("Next", 0);
    ASSERT_TRUE(runner.RunUntil([&] { return runner.GetApp().Scenes().ActiveScene().Name() == "Next"; }, 10));
    // Gives anything destroyed by the switch time to go before the reference is tested.
    runner.Steps(2);
    EXPECT_TRUE(first);
    EXPECT_EQ(GameManager::Instance, first);

    // A later manager takes over the instance; the earlier one does not block it.
    GameManager* second = framerig::BuildGameManager("Second");
    EXPECT_EQ(GameManager::Instance.Get(), second);
}

// One row: the account, the focus changes in order, the server calls expected in that same order,
// and whether the manager still counts as temporarily logged out at the end.
struct FocusCase {
    const char* name;
    bool hasAccount;
    const char* userId;
    const char* focusChanges;  // 'l' lost, 'g' gained
    std::vector<std::string> calls;
    bool tempLogoutAfter;
};

class FocusTest : public GameManagerTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusTest, FocusChangesBecomeServerCalls) {
    const FocusCase& c = GetParam();
    runner.GetApp().Scenes().LoadSceneNow("Start");
    if (c.hasAccount) {
        auto* account = GameObject::Create("Account")->AddComponent<TestAccount>();
        account->userId = c.userId;
        GameManager::AccountInstance = account;
    }
    for (const char* f = c.focusChanges; *f; ++f) {
        // One change per frame keeps two losses in a row as two separate events.
        runner.GetApp().PostFocusChange(*f == 'g');
        runner.Step();
    }
    EXPECT_EQ(spy->calls, c.calls);
    EXPECT_EQ(GameManager::Instance->TempLogout(), c.tempLogoutAfter);
}

// Each loss logs the user out and fetches the balance, and the next gain logs back once, so
// LostTwice has two logouts but one logBack. With no account or an empty id a loss still fetches
// the balance but logs nobody out, which leaves the gain nothing to undo.
INSTANTIATE_TEST_SUITE_P(
    Cases, FocusTest,
    ::testing::Values(
        FocusCase{"NoAccount", false, "", "lg", {"fetchBalance"}, false},
        FocusCase{"EmptyUserId", true, "", "lg", {"fetchBalance"}, false},
        FocusCase{"LostThenGained", true, "u42", "lg", {"logout:u42", "fetchBalance", "logBack"}, false},
        FocusCase{"LostTwice",
                  true,
                  "u42",
                  "llg",
                  {"logout:u42", "fetchBalance", "logout:u42", "fetchBalance", "logBack"},
                  false},
        FocusCase{"GainedWithoutLoss", true, "u42", "g", {}, false},
        FocusCase{"GainedTwice", true, "u42", "lgg", {"logout:u42", "fetchBalance", "logBack"}, false},
        FocusCase{"StillAway", true, "u42", "l", {"logout:u42", "fetchBalance"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty, as it only serves as something to destroy.
class Target : public Component {};

TEST_F(GameManagerTest, DestroyComponentRemovesItsTargetAndItselfWhenTheTimeIsUp) {
    GameObject* go = GameObject::Create("timed");
    Ref<Target> target(go->AddComponent<Target>());
    Ref<DestroyComponent> timer(go->AddComponent<DestroyComponent>());
    timer->component = target;
    timer->destroyAfterSec = 0.5f;
    runner.RunFor(0.45);
    EXPECT_TRUE(target);
    ASSERT_TRUE(runner.RunUntil([&] { return !target; }, 10));
    EXPECT_FALSE(timer);
    // The wait above only sets a latest time; this makes sure the target did not go early.
    EXPECT_GE(Time::Now(), 0.5);
    // Only the two components go; the object that carried them stays.
    EXPECT_NE(GameObject::Find("timed"), nullptr);
}

TEST_F(GameManagerTest, DestroyComponentWhoseTargetWentElsewhereRemovesItselfTheNextFrame) {
    GameObject* go = GameObject::Create("timed");
    Ref<Target> target(go->AddComponent<Target>());
    Ref<DestroyComponent> timer(go->AddComponent<DestroyComponent>());
    timer->component = target;
    // Far longer than the few frames run here, so only the missing target can make the timer go.
    timer->destroyAfterSec = 10;
    runner.Step();
    GameObject::Destroy(target.Get());
    runner.Step();
    EXPECT_FALSE(target);
    // One frame is allowed for the target to go and another for the timer to notice it.
    EXPECT_TRUE(timer);
    runner.Step();
    EXPECT_FALSE(timer);
}

TEST_F(GameManagerTest, DestroyThisRemovesItsWholeObject) {
    Ref<GameObject> go(GameObject::Create("timed"));
    go->AddComponent<DestroyThis>()->destroyAfterSec = 0.25f;
    runner.RunFor(0.2);
    EXPECT_TRUE(go);
    // Brings the total to about 0.3 s, past the 0.25 s limit.
    runner.RunFor(0.1);
    EXPECT_FALSE(go);
}

struct TestObjectCase {
    const char* name;
    bool withGameManager;
    bool destroyOnPlay;
    bool survives;
};

class TestObjectTest : public GameManagerTest, public ::testing::WithParamInterface<TestObjectCase> {};

TEST_P(TestObjectTest, DevelopmentContentGoesWhenTheGameRuns) {
    const TestObjectCase& c = GetParam();
    // The manager has to be there before the object awakes, so the scene is loaded first.
    if (c.withGameManager)
        runner.GetApp().Scenes().LoadSceneNow("Start");
    Ref<GameObject> go;
    {
        // Holds back the awakening until destroyOnPlay is set; the block ends before the step, so
        // the object is awake when the frame runs.
        ConstructionScope scope;
        go = GameObject::Create("dev only");
        go->AddComponent<TestObject>()->destroyOnPlay = c.destroyOnPlay;
    }
    runner.Step();
    EXPECT_EQ(static_cast<bool>(go), c.survives);
}

// Either condition alone removes the object; it stays only when there is no manager and
// destroyOnPlay is off.
INSTANTIATE_TEST_SUITE_P(Cases, TestObjectTest,
                         ::testing::Values(TestObjectCase{"Alone", false, false, true},
                                           TestObjectCase{"DestroyOnPlay", false, true, false},
                                           TestObjectCase{"WithGameManager", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameManagerTest, ExitAsksTheAppToQuit) {
    auto* exit = GameObject::Create("exit")->AddComponent<ExitGameService>();
    // Checked before the call as well, so the request can only have come from Exit.
    EXPECT_FALSE(runner.GetApp().QuitRequested());
    exit->Exit();
    EXPECT_TRUE(runner.GetApp().QuitRequested());
}

}  // namespace

/*
 * Drives scene switches frame by frame and checks which scene is active, what state the switcher
 * reports and when the load-over and wait-over events fire. Events are registered before the
 * request they belong to, and the runner is then stepped until the switcher is idle. An ignored
 * request leaves its load-over events pending, but its wait-over events fire at once or go to the
 * running switch, because callers release their locks in them. The later tests cover objects kept
 * across loads, direct loads that bypass the switcher, the text form of a request and the helper
 * that forwards to the game manager's switcher.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "game/frame/SceneManagerHelper.h"
#include "game/frame/SceneSwitchInfo.h"
#include "game/frontend/BottomBar.h"
#include "game/ui/EventTrigger.h"
#include "game/ui/TouchBlocker.h"
#include "tests/support/SceneSwitchFixture.h"

using namespace engine;
using State = Quorvel::SceneManager::SwitchState;

namespace {

class SceneSwitchTest : public framerig::SceneSwitchFixture {
protected:
    // Seconds per runner frame, used as the timing tolerance because events fire on frame steps.
    // The base class holds the runner, so it is constructed before this initialiser reads it.
    double frame = runner.FrameSeconds();
};

struct TimingCase {
    const char* name;
    const char* scene;
    float transTime;
    double expectedWaitOver;  // seconds after the request, within two frames
};

class TransitionTimeTest : public SceneSwitchTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TransitionTimeTest, WaitOverComesAfterTheLongerOfTransitionAndLoad) {
    const TimingCase& c = GetParam();
    double requested = Time::Now();
    // A value of -1 marks an event that has not fired; the conditions below test for >= 0, so an
    // event in the very frame of the request still counts.
    double loadOverAt = -1, waitOverAt = -1;
    std::string activeAtLoadOver;
    Event<> loadOver, waitOver;
    loadOver.AddListener([&] {
        // The active scene is read inside the listener, since the point is that the new scene is
        // already active when load-over fires. Reading it after the run would not show that.
        loadOverAt = Time::Now() - requested;
        activeAtLoadOver = Active();
    });
    waitOver.AddListener([&] { waitOverAt = Time::Now() - requested; });
    Switcher().SetLoadOverBoundEvent(loadOver);
    Switcher().SetWaitOverBoundEvent(waitOver);
    Switcher().StartNextScene(c.scene, c.transTime);
    EXPECT_EQ(Switcher().State(), State::Switching);
    ASSERT_TRUE(runner.RunUntil([&] { return waitOverAt >= 0; }, 400));
    // The 1e-9 absorbs rounding from subtracting two clock readings. With an expected 1.5 the
    // event must fall between 1.5 and 1.5 plus two frames.
    EXPECT_GE(waitOverAt, c.expectedWaitOver - 1e-9);
    EXPECT_LE(waitOverAt, c.expectedWaitOver + 2 * frame + 1e-9);
    // Load-over may still be outstanding when wait-over fires, and the switcher needs a moment to
    // return to idle, so both get up to ten more frames.
    ASSERT_TRUE(runner.RunUntil([&] { return loadOverAt >= 0 && Idle(); }, 10));
    EXPECT_EQ(activeAtLoadOver, c.scene);
    EXPECT_EQ(Active(), c.scene);
}

// The case names become part of the gtest names, so they must be unique here and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TransitionTimeTest,
                         ::testing::Values(TimingCase{"ThreeSecondsOverASecondsLoad", "Slow", 3.0f, 3.0},
                                           TimingCase{"LoadLongerThanTransition", "Slow", 0.5f, 1.0},
                                           TimingCase{"InstantLoad", "B", 1.5f, 1.5},
                                           TimingCase{"NoTransitionTime", "B", 0.0f, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The extra condition delays only the end of the switch, not the load: B becomes active within the
// ten frames while the state stays Switching. The lambda reads ready by reference, so setting it
// later releases the switch.
TEST_F(SceneSwitchTest, TheWaitConditionHoldsTheWaitOverEvents) {
    int waitOvers = 0;
    bool ready = false;
    Switcher().SetWaitOverBoundEvent(Counting(waitOvers));
    Switcher().StartNextScene("B", 0, [&] { return ready; });
    runner.Steps(10);
    EXPECT_EQ(Active(), "B");
    EXPECT_EQ(waitOvers, 0);
    EXPECT_EQ(Switcher().State(), State::Switching);
    ready = true;
    // The event fires in the first frame after the condition holds; idle is expected one frame
    // later, so the two checks are a step apart.
    runner.Step();
    EXPECT_EQ(waitOvers, 1);
    runner.Step();
    EXPECT_TRUE(Idle());
}

// A prepared load stops at progress 0.9 with the old scene still active, even though two seconds
// are well over Slow's load time. Starting the prepared switch lets it through, and the scene is
// active one frame later.
TEST_F(SceneSwitchTest, APreparedLoadHoldsAtNinetyPercentUntilTheSwitchStarts) {
    GameObject* cutIn = GameObject::Create("cutIn");
    auto* trigger = cutIn->AddComponent<EventTrigger>();
    int loadOvers = 0, waitOvers = 0;
    trigger->triggers.push_back({Counting(loadOvers), 0});
    // Keeps the object that carries the trigger alive through the load, so that its load-over
    // entry can still fire once Slow is active.
    Switcher().DontDestroyBeforeCutIn(cutIn);

    Switcher().PreparedNextScene("Slow");
    EXPECT_EQ(Switcher().State(), State::Prepared);
    runner.RunFor(2.0);
    ASSERT_NE(Switcher().PendingLoad(), nullptr);
    EXPECT_FLOAT_EQ(Switcher().PendingLoad()->Progress(), 0.9f);
    EXPECT_EQ(Active(), "A");

    Switcher().SetLoadOverEvent(trigger);
    Switcher().SetWaitOverBoundEvent(Counting(waitOvers));
    // The transition time counts from the start call and not from the preparation two seconds
    // earlier, so wait-over is due about 1.0 after this reading.
    double started = Time::Now();
    Switcher().StartNextScenePrepared(1.0f);
    runner.Step();
    EXPECT_EQ(Active(), "Slow");
    EXPECT_EQ(loadOvers, 1);
    EXPECT_EQ(waitOvers, 0);
    ASSERT_TRUE(runner.RunUntil([&] { return waitOvers == 1; }, 100));
    EXPECT_NEAR(Time::Now() - started, 1.0, 2 * frame);
    ASSERT_TRUE(runner.RunUntil([&] { return Idle(); }, 5));
    EXPECT_EQ(GameObject::Find("cutIn"), nullptr);
}

// Once the preparation has had a frame and no transition time is asked for, nothing is left to
// wait for, so the event fires before StartNextScenePrepared returns. The active scene is checked
// only after another step, so a listener should not rely on B being active already.
TEST_F(SceneSwitchTest, WithNoTransitionTimeAPreparedSwitchFiresWaitOverInsideTheCall) {
    int waitOvers = 0;
    Switcher().PreparedNextScene("B");
    runner.Step();
    Switcher().SetWaitOverBoundEvent(Counting(waitOvers));
    Switcher().StartNextScenePrepared(0);
    EXPECT_EQ(waitOvers, 1);
    runner.Step();
    EXPECT_EQ(Active(), "B");
}

// The request for C is dropped, but its wait-over event joins the switch to B that is still under
// way, so both counters reach 1 when that switch fires.
TEST_F(SceneSwitchTest, ASecondRequestDuringASwitchIsIgnoredAndItsEventsGoWithTheRunningOne) {
    int first = 0, second = 0;
    Switcher().SetWaitOverBoundEvent(Counting(first));
    Switcher().StartNextScene("B", 0.5f);
    Switcher().SetWaitOverBoundEvent(Counting(second));
    Switcher().StartNextScene("C", 0);
    EXPECT_EQ(second, 0);
    ASSERT_TRUE(runner.RunUntil([&] { return Idle(); }, 60));
    EXPECT_EQ(Active(), "B");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // Another complete switch shows that both events were used up: a listener left behind would
    // raise its counter to 2.
    SwitchTo("C");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// The second request comes from inside the wait-over listener, when the switch to B is still
// running but has already fired. Nothing later in that switch would fire the new event, so the
// ignored call has to do it itself.
TEST_F(SceneSwitchTest, ARequestIgnoredAfterTheRunningSwitchFiredItsWaitOverSettlesAtOnce) {
    int late = 0;
    int lateAtRequest = -1;
    Event<> waitOver;
    waitOver.AddListener([&] {
        Switcher().SetWaitOverBoundEvent(Counting(late));
        Switcher().StartNextScene("C", 0);
        // Recorded straight after the ignored call: 1 means the event fired inside it, 0 would
        // mean it was put off, and -1 that this listener did not run.
        lateAtRequest = late;
    });
    Switcher().SetWaitOverBoundEvent(waitOver);
    Switcher().StartNextScene("B", 0);
    ASSERT_TRUE(runner.RunUntil([&] { return Idle(); }, 10));
    EXPECT_EQ(Active(), "B");
    EXPECT_EQ(lateAtRequest, 1);
    SwitchTo("C");
    EXPECT_EQ(late, 1);
}

// Every ignored request must hand back the locks its caller took: the caller's wait-over event
// releases them, and it fires at once instead of at some later switch.
struct IgnoredCase {
    const char* name;
    // Brings the switcher into the state the request meets; left empty when the case starts from
    // idle.
    std::function<void(Quorvel::SceneManager&)> prepare;
    std::function<void(Quorvel::SceneManager&)> request;
    bool errorLogged;
    // State right after the request. Prepared also tells the test to finish that prepared switch
    // instead of starting a fresh one.
    State after;
};

class IgnoredRequestTest : public SceneSwitchTest, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredRequestTest, ReleasesItsCallersLocksAtOnceAndNeverFiresLater) {
    const IgnoredCase& c = GetParam();
    // Capturing starts before prepare, so an error logged in either step counts towards
    // errorLogged.
    LogCapture capture;
    if (c.prepare)
        c.prepare(Switcher());
    int calls = 0;
    TouchBlocker::Block(false);
    BottomBar::BackLock.Lock();
    Event<> release;
    release.AddListener([&] {
        ++calls;
        TouchBlocker::Release(false);
        BottomBar::BackLock.Unlock();
    });
    Switcher().SetWaitOverBoundEvent(release);
    c.request(Switcher());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(TouchBlocker::Blocked());
    EXPECT_FALSE(BottomBar::BackLock.Locked());
    EXPECT_EQ(Switcher().State(), c.after);
    EXPECT_EQ(!capture.Messages(LogLevel::Error).empty(), c.errorLogged);
    EXPECT_EQ(Active(), "A");

    // A further switch is run to the end in both branches. If the release event had stayed
    // pending, it would fire now and raise calls to 2, unlocking locks that are no longer held.
    if (c.after == State::Prepared) {
        Switcher().StartNextScenePrepared(0);
        ASSERT_TRUE(runner.RunUntil([&] { return Idle(); }, 120));
    } else {
        SwitchTo("C");
    }
    EXPECT_EQ(calls, 1);
}

// An empty std::function tests as false, which skips the prepare step; calling it would throw
// std::bad_function_call.
const auto kNothing = std::function<void(Quorvel::SceneManager&)>();

// Requests that have nothing to do, such as an empty name, the active scene or a missing
// preparation, are dropped without an error, while an unregistered scene or a text without a comma
// logs one. In the last case Slow stays prepared: a direct request does not replace a preparation.
INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoredRequestTest,
    ::testing::Values(
        IgnoredCase{"EmptyName", kNothing, [](auto& s) { s.StartNextScene("", 1); }, false, State::Idle},
        IgnoredCase{"ActiveScene", kNothing, [](auto& s) { s.StartNextScene("A", 1); }, false, State::Idle},
        IgnoredCase{"Unregistered", kNothing, [](auto& s) { s.StartNextScene("Nowhere", 1); }, true,
                    State::Idle},
        IgnoredCase{"UnregisteredInInfoText", kNothing, [](auto& s) { s.StartNextScene("Nowhere,1"); }, true,
                    State::Idle},
        IgnoredCase{"MalformedInfoText", kNothing, [](auto& s) { s.StartNextScene("B;1"); }, true,
                    State::Idle},
        IgnoredCase{"PreparedWithoutPreparation", kNothing, [](auto& s) { s.StartNextScenePrepared(1); },
                    false, State::Idle},
        IgnoredCase{"PreparedForTheActiveScene", [](auto& s) { s.PreparedNextScene("A"); },
                    [](auto& s) { s.StartNextScenePrepared(1); }, false, State::Idle},
        IgnoredCase{"PreparedUnregistered", [](auto& s) { s.PreparedNextScene("Nowhere"); },
                    [](auto& s) { s.StartNextScenePrepared(1); }, true, State::Idle},
        IgnoredCase{"WhileAnotherIsPrepared", [](auto& s) { s.PreparedNextScene("Slow"); },
                    [](auto& s) { s.StartNextScene("B", 0); }, false, State::Prepared}),
    [](const auto& info) { return std::string(info.param.name); });

// Deactivating the manager's object makes the switcher refuse the start, yet the caller's
// wait-over event still fires inside the call. The prepared load is not lost, so the same call
// succeeds after reactivation; it has no event of its own, and the count stays at 1.
TEST_F(SceneSwitchTest, AnInactiveSwitcherIgnoresRequestsAndKeepsAPreparedLoad) {
    LogCapture capture;
    int waitOvers = 0;
    GameObject& managerObject = GameManager::Instance->GetGameObject();
    Switcher().PreparedNextScene("B");
    managerObject.SetActive(false);
    Switcher().SetWaitOverBoundEvent(Counting(waitOvers));
    Switcher().StartNextScenePrepared(0);
    EXPECT_EQ(waitOvers, 1);
    EXPECT_EQ(Switcher().State(), State::Prepared);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "the switcher is inactive"));
    managerObject.SetActive(true);
    Switcher().StartNextScenePrepared(0);
    ASSERT_TRUE(runner.RunUntil([&] { return Idle(); }, 10));
    EXPECT_EQ(Active(), "B");
    EXPECT_EQ(waitOvers, 1);
}

// A is already active, so the first request is ignored and no load ends. The load-over event
// therefore waits for the switch to B, fires there once and is not repeated for C.
TEST_F(SceneSwitchTest, LoadOverEventsOfAnIgnoredRequestStayForTheNextSwitch) {
    int loadOvers = 0;
    Switcher().SetLoadOverBoundEvent(Counting(loadOvers));
    Switcher().StartNextScene("A", 0);
    runner.Steps(2);
    EXPECT_EQ(loadOvers, 0);
    SwitchTo("B");
    EXPECT_EQ(loadOvers, 1);
    SwitchTo("C");
    EXPECT_EQ(loadOvers, 1);
}

// Follows one kept object and two cut objects through two switches. A cut object outlives the load
// and the wait-over event and is gone when the switcher is idle.
TEST_F(SceneSwitchTest, KeptObjectsSurviveEverySwitchAndCutOutsTheNextOne) {
    GameObject* bar = GameObject::Create("bar");
    Switcher().DontDestroyOnLoadScene(bar);
    // A Ref tests as false once its object is destroyed, where a raw pointer would dangle, so
    // lifetimes are followed through Refs.
    Ref<GameObject> barRef(bar);
    Ref<GameObject> cutA(GameObject::Create("cutA"));
    Switcher().DontDestroyBeforeCutIn(cutA.Get());

    bool cutAAliveAtWaitOver = false;
    Event<> waitOver;
    waitOver.AddListener([&] { cutAAliveAtWaitOver = static_cast<bool>(cutA); });
    Switcher().SetWaitOverBoundEvent(waitOver);
    Switcher().StartNextScene("B", 0.5f);
    ASSERT_TRUE(runner.RunUntil([&] { return Active() == "B"; }, 10));
    EXPECT_TRUE(cutA);
    ASSERT_TRUE(runner.RunUntil([&] { return Idle(); }, 60));
    EXPECT_TRUE(cutAAliveAtWaitOver);
    EXPECT_FALSE(cutA);

    Ref<GameObject> cutB(GameObject::Create("cutB"));
    Switcher().DontDestroyBeforeCutIn(cutB.Get());
    EXPECT_EQ(Switcher().CutOutObjects("B"), std::vector<GameObject*>{cutB.Get()});
    // Thirty frames without a switch show that time alone does not remove a cut object; the next
    // switch does.
    runner.Steps(30);
    EXPECT_TRUE(cutB);
    Switcher().StartNextScene("C", 0.5f);
    ASSERT_TRUE(runner.RunUntil([&] { return Active() == "C"; }, 10));
    EXPECT_TRUE(cutB);
    ASSERT_TRUE(runner.RunUntil([&] { return Idle(); }, 60));
    EXPECT_FALSE(cutB);
    EXPECT_TRUE(barRef);
    EXPECT_TRUE(GameManager::Instance);
}

// The object registered twice is listed once, the destroyed one is dropped, and the manager's own
// object comes first although this test did not register it.
TEST_F(SceneSwitchTest, TheKeptListForgetsDestroyedObjects) {
    GameObject* gone = GameObject::Create("gone");
    GameObject* stays = GameObject::Create("stays");
    Switcher().DontDestroyOnLoadScene(gone);
    Switcher().DontDestroyOnLoadScene(stays);
    Switcher().DontDestroyOnLoadScene(stays);
    GameObject::Destroy(gone);
    runner.Step();
    EXPECT_EQ(Switcher().KeptObjects(),
              (std::vector<GameObject*>{&GameManager::Instance->GetGameObject(), stays}));
}

// Clearing destroys the kept object, the cut object and the game manager itself, while the touch
// blocker stays. The Refs are taken beforehand because GameManager::Instance can't be followed
// once the manager is gone.
TEST_F(SceneSwitchTest, ClearingTheKeptObjectsLeavesNoneAndNoCutOutEither) {
    Ref<GameObject> bar(GameObject::Create("bar"));
    Switcher().DontDestroyOnLoadScene(bar.Get());
    Ref<GameObject> cut(GameObject::Create("cut"));
    Switcher().DontDestroyBeforeCutIn(cut.Get());
    Ref<GameManager> manager = GameManager::Instance;
    Ref<TouchBlocker> touchBlocker(TouchBlocker::Current());
    manager->sceneManager->ClearDontDestroyOnLoadObject();
    runner.Step();
    EXPECT_FALSE(bar);
    EXPECT_FALSE(cut);
    EXPECT_FALSE(manager);
    EXPECT_TRUE(touchBlocker);
}

// LoadScene bypasses the switcher and cancels the load of Slow. The switcher has to notice this
// and return to idle, or it would go on refusing requests as it does while another scene is
// prepared.
TEST_F(SceneSwitchTest, ADirectLoadCancelsAPreparedLoadAndTheNextSwitchWorks) {
    Switcher().PreparedNextScene("Slow");
    auto load = Switcher().PendingLoad();
    runner.Step();
    Scenes().LoadScene("C");
    runner.Step();
    EXPECT_EQ(Active(), "C");
    EXPECT_TRUE(load->Cancelled());
    runner.Step();
    EXPECT_TRUE(Idle());
    SwitchTo("B");
    // Longer than Slow's load takes, so a cancelled load that completed after all would show up as
    // a change of the active scene.
    runner.RunFor(2.0);
    EXPECT_EQ(Active(), "B");
}

TEST_F(SceneSwitchTest, ADirectLoadCutsARunningSwitchShort) {
    int loadOvers = 0, waitOvers = 0;
    Ref<GameObject> cut(GameObject::Create("cut"));
    Switcher().DontDestroyBeforeCutIn(cut.Get());
    Switcher().SetLoadOverBoundEvent(Counting(loadOvers));
    Switcher().SetWaitOverBoundEvent(Counting(waitOvers));
    Switcher().StartNextScene("Slow", 0);
    // Half a second lies inside Slow's one-second load, so the switch is still loading when C
    // takes its place. It then ends without firing its events but still removes the cut object.
    runner.RunFor(0.5);
    Scenes().LoadScene("C");
    runner.Steps(2);
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(cut);
    runner.RunFor(2.0);
    EXPECT_EQ(Active(), "C");
    EXPECT_EQ(loadOvers, 0);
    EXPECT_EQ(waitOvers, 0);
    // The wait-over event of the interrupted switch was dropped and not left pending, so this
    // switch does not fire it.
    SwitchTo("B");
    EXPECT_EQ(waitOvers, 0);
}

struct InfoCase {
    const char* text;
    bool valid;
    const char* scene;
    float time;
};

class SwitchInfoTest : public ::testing::TestWithParam<InfoCase> {};

TEST_P(SwitchInfoTest, ParsesNameCommaTime) {
    const InfoCase& c = GetParam();
    auto parsed = ParseSceneSwitchInfo(c.text);
    ASSERT_EQ(parsed.has_value(), c.valid);
    // Stops before parsed is dereferenced, which would be undefined for an empty optional; invalid
    // cases therefore carry unused values for scene and time.
    if (!c.valid)
        return;
    EXPECT_EQ(parsed->sceneName, c.scene);
    EXPECT_FLOAT_EQ(parsed->transTime, c.time);
}

// The name is everything before the first comma, spaces included, and may be empty. The number
// ends at a second comma, so "B,1,9" gives 1. Spaces around it are accepted, but not inside it,
// nor a unit after it or a double sign. Values that are not finite floats are refused, such as
// 1e39, which exceeds the float limit of about 3.4e38. A negative time passes, as only the form is
// checked.
INSTANTIATE_TEST_SUITE_P(Texts, SwitchInfoTest,
                         ::testing::Values(InfoCase{"LevelSelect,1.5", true, "LevelSelect", 1.5f},
                                           InfoCase{"B, 2 ", true, "B", 2}, InfoCase{"B,0", true, "B", 0},
                                           InfoCase{"B,-1", true, "B", -1},
                                           InfoCase{"B,+0.25", true, "B", 0.25f},
                                           InfoCase{"B,3e-1", true, "B", 0.3f},
                                           InfoCase{"B,1,9", true, "B", 1}, InfoCase{",1", true, "", 1},
                                           InfoCase{" B,1", true, " B", 1}, InfoCase{"B", false, "", 0},
                                           InfoCase{"B,", false, "", 0}, InfoCase{"B, ", false, "", 0},
                                           InfoCase{"B,abc", false, "", 0}, InfoCase{"B,1.5s", false, "", 0},
                                           InfoCase{"B,1 5", false, "", 0}, InfoCase{"B,+-1", false, "", 0},
                                           InfoCase{"B,nan", false, "", 0}, InfoCase{"B,inf", false, "", 0},
                                           InfoCase{"B,1e39", false, "", 0}, InfoCase{"", false, "", 0}));

// B loads at once, so a wait of 1.5 seconds can only come from the time in the text.
TEST_F(SceneSwitchTest, AnInfoTextSwitchKeepsItsMinimumTime) {
    int waitOvers = 0;
    double requested = Time::Now();
    Switcher().SetWaitOverBoundEvent(Counting(waitOvers));
    Switcher().StartNextScene("B,1.5");
    ASSERT_TRUE(runner.RunUntil([&] { return waitOvers == 1; }, 200));
    EXPECT_GE(Time::Now() - requested, 1.5 - 1e-9);
    EXPECT_EQ(Active(), "B");
}

TEST_F(SceneSwitchTest, TheHelperForwardsSceneEventsToTheGameManagersSwitcher) {
    auto* helper = GameObject::Create("helper")->AddComponent<SceneManagerHelper>();
    Ref<GameObject> cut(GameObject::Create("cut"));
    helper->DontDestroyBeforeCutIn(cut.Get());
    int loadOvers = 0;
    helper->SetLoadOverBoundEvent(Counting(loadOvers));
    helper->PreparedNextScene("B");
    EXPECT_EQ(Switcher().State(), State::Prepared);
    helper->StartNextScenePrepared(0);
    ASSERT_TRUE(runner.RunUntil([&] { return Idle(); }, 10));
    EXPECT_EQ(Active(), "B");
    EXPECT_EQ(loadOvers, 1);
    EXPECT_FALSE(cut);

    // The first helper was not registered to be kept across the switch, so a new one is made in B
    // instead of using a pointer from the scene before.
    helper = GameObject::Create("helper")->AddComponent<SceneManagerHelper>();
    helper->StartNextScene("C,0.25");
    ASSERT_TRUE(runner.RunUntil([&] { return Idle(); }, 30));
    EXPECT_EQ(Active(), "C");
}

// The helper is created while the manager still exists and called after it has been destroyed, so
// it has to look for the manager at the time of the call.
TEST_F(SceneSwitchTest, WithoutAGameManagerTheHelperOnlyWarns) {
    auto* helper = GameObject::Create("helper")->AddComponent<SceneManagerHelper>();
    GameManager::Instance->sceneManager->ClearDontDestroyOnLoadObject();
    runner.Step();
    ASSERT_FALSE(GameManager::Instance);
    LogCapture capture;
    helper->StartNextScene("B", 0);
    runner.Steps(2);
    EXPECT_EQ(Active(), "A");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no game manager"));
}

}  // namespace

/*
 * Checks when the actions given to SimpleCoroutine run, counted in frames or seconds of a headless
 * runner, and what becomes of them when their host goes away. A starter runs its task inside the
 * call up to the first real wait, so an action with nothing to wait for has run before the handle
 * is returned. A task belongs to its host: destroying or deactivating the host stops it, while
 * another task waiting for it goes on.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "game/frame/SimpleCoroutine.h"

using namespace engine;

namespace {

class Host : public Component {};

class SimpleCoroutineTest : public ::testing::Test {
protected:
    Host* MakeHost(const std::string& name) { return GameObject::Create(name)->AddComponent<Host>(); }

    // Members are initialised in declaration order, so the runner exists before the host's object
    // is created; it has to stay ahead of host.
    HeadlessRunner runner;
    Host* host = MakeHost("host");
    int runs = 0;
    SimpleCoroutine::Action count = [this] { ++runs; };
};

struct ImmediateDelayCase {
    double seconds;
};

class ImmediateDelayTest : public SimpleCoroutineTest,
                           public ::testing::WithParamInterface<ImmediateDelayCase> {};

// A delay of zero or less does not cost a frame. The handle counts as ended normally, which
// WasStopped tells apart from a task that was cut off.
TEST_P(ImmediateDelayTest, ActsBeforeTheStarterReturns) {
    TaskHandle h = SimpleCoroutine::SimpleDelay(host, GetParam().seconds, count);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(h.IsDone());
    EXPECT_FALSE(h.WasStopped());
}

INSTANTIATE_TEST_SUITE_P(ZeroAndNegative, ImmediateDelayTest,
                         ::testing::Values(ImmediateDelayCase{0}, ImmediateDelayCase{-1}));

TEST_F(SimpleCoroutineTest, DelayActsInTheFirstFrameAtLeastThatMuchLater) {
    double begun = Time::Now();
    double ranAt = -1;
    SimpleCoroutine::SimpleDelay(host, 0.5, [&] { ranAt = Time::Now(); });
    ASSERT_TRUE(runner.RunUntil([&] { return ranAt >= 0; }, 120));
    // The action may come up to one frame after the half second but not before it; 1e-9 allows for
    // rounding in the clock.
    EXPECT_GE(ranAt - begun, 0.5 - 1e-9);
    EXPECT_LE(ranAt - begun, 0.5 + runner.FrameSeconds() + 1e-9);
}

TEST_F(SimpleCoroutineTest, YieldActsOneFrameLater) {
    SimpleCoroutine::SimpleYield(host, count);
    EXPECT_EQ(runs, 0);
    runner.Step();
    EXPECT_EQ(runs, 1);
    runner.Steps(3);
    EXPECT_EQ(runs, 1);
}

// A condition that holds at the first test needs no frame, and it is not called again once the
// action has run.
TEST_F(SimpleCoroutineTest, WaitUntilAlreadyTrueActsAtOnceAndTestsOnce) {
    int checks = 0;
    TaskHandle h = SimpleCoroutine::SimpleWaitUntil(
        host,
        [&] {
            ++checks;
            return true;
        },
        count);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(h.IsDone());
    runner.Steps(2);
    EXPECT_EQ(checks, 1);
}

TEST_F(SimpleCoroutineTest, WaitUntilTestsOncePerFrameAndActsInTheFrameItHolds) {
    int checks = 0;
    bool flag = false;
    SimpleCoroutine::SimpleWaitUntil(
        host,
        [&] {
            ++checks;
            return flag;
        },
        count);
    // The first test happens inside the call. Three frames bring the count to 4, and the frame
    // after flag is set brings it to 5 and runs the action in that same frame.
    EXPECT_EQ(checks, 1);
    runner.Steps(3);
    EXPECT_EQ(checks, 4);
    EXPECT_EQ(runs, 0);
    flag = true;
    runner.Step();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(checks, 5);
}

TEST_F(SimpleCoroutineTest, LoopWithoutDelayActsOncePerFrameFromInsideTheCall) {
    TaskHandle h = SimpleCoroutine::SimpleLoop(host, count, 0);
    // The first run happens inside the call, so five further frames make six. Stopping the task
    // keeps the count there.
    EXPECT_EQ(runs, 1);
    runner.Steps(5);
    EXPECT_EQ(runs, 6);
    host->StopTask(h);
    runner.Steps(2);
    EXPECT_EQ(runs, 6);
    EXPECT_TRUE(h.WasStopped());
}

TEST_F(SimpleCoroutineTest, LoopWithDelayActsEveryDelayUntilItsHostGoes) {
    std::vector<double> times;
    SimpleCoroutine::SimpleLoop(
        host, [&] { times.push_back(Time::Now()); }, 0.25);
    runner.RunFor(0.9);
    // The runs fall at about 0, 0.25, 0.5 and 0.75 seconds; the fifth would be due near 1.0, after
    // the 0.9 seconds run here.
    ASSERT_EQ(times.size(), 4u);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 0.25 - 1e-9);
        EXPECT_LE(times[i] - times[i - 1], 0.25 + runner.FrameSeconds() + 1e-9);
    }
    GameObject::Destroy(&host->GetGameObject());
    runner.RunFor(1.0);
    EXPECT_EQ(times.size(), 4u);
}

// The coroutine keeps a reference to log and not a copy, so the vector must outlive the task.
Task TwoFrames(std::vector<std::string>& log) {
    log.push_back("routine start");
    co_await NextFrame();
    co_await NextFrame();
    log.push_back("routine end");
}

TEST_F(SimpleCoroutineTest, WaitOnARoutineRunsItToItsEndFirst) {
    std::vector<std::string> log;
    SimpleCoroutine::SimpleWait(host, TwoFrames(log), [&] { log.push_back("action"); });
    // The routine's first part runs inside SimpleWait, up to its first NextFrame. Its second part
    // and the action then follow in the same frame, two steps later.
    EXPECT_EQ(log, std::vector<std::string>{"routine start"});
    runner.Steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"routine start", "routine end", "action"}));
}

// The loop would run for ever, so only StopTask can release the waiter. Being stopped counts as an
// end, and the waiter's action runs one frame later.
TEST_F(SimpleCoroutineTest, AWaiterGoesOnWhenTheTaskItWaitsForIsStopped) {
    TaskHandle forever = SimpleCoroutine::SimpleLoop(host, {}, 0);
    Host* waiter = MakeHost("waiter");
    SimpleCoroutine::SimpleWait(waiter, forever, count);
    runner.Steps(3);
    EXPECT_EQ(runs, 0);
    host->StopTask(forever);
    runner.Step();
    EXPECT_EQ(runs, 1);
}

// The delay still has about ten seconds to go when its host is destroyed, so the waiter is
// released by the stop and not by the delay running out.
TEST_F(SimpleCoroutineTest, AWaiterGoesOnWhenTheHostOfTheAwaitedTaskIsDestroyed) {
    Host* screen = MakeHost("screen");
    TaskHandle pending = SimpleCoroutine::SimpleDelay(screen, 10, {});
    SimpleCoroutine::SimpleWait(host, pending, count);
    GameObject::Destroy(&screen->GetGameObject());
    runner.Steps(2);
    EXPECT_TRUE(pending.WasStopped());
    EXPECT_EQ(runs, 1);
}

TEST_F(SimpleCoroutineTest, CombineWaitsInOrderAndSkipsTasksAlreadyEnded) {
    TaskHandle ended = SimpleCoroutine::SimpleDelay(host, 0, {});
    TaskHandle half = SimpleCoroutine::SimpleDelay(host, 0.5, {});
    TaskHandle one = SimpleCoroutine::SimpleDelay(host, 1.0, {});
    double doneAt = -1;
    // The one-second task is awaited first, and by then the half-second task has ended and costs
    // no further wait. The total is therefore about 1.0 and not 1.5.
    TaskHandle all = SimpleCoroutine::SimpleCombine(host, {ended, one, half});
    SimpleCoroutine::SimpleWait(host, all, [&] { doneAt = Time::Now(); });
    ASSERT_TRUE(runner.RunUntil([&] { return doneAt >= 0; }, 200));
    // No start time is subtracted, which relies on the clock of a new runner starting at zero.
    EXPECT_GE(doneAt, 1.0 - 1e-9);
    EXPECT_LE(doneAt, 1.0 + 2 * runner.FrameSeconds() + 1e-9);
}

TEST_F(SimpleCoroutineTest, CombineOfNothingEndsAtOnce) {
    TaskHandle h = SimpleCoroutine::SimpleCombine(host, {});
    EXPECT_TRUE(h.IsDone());
    EXPECT_FALSE(h.WasStopped());
}

TEST_F(SimpleCoroutineTest, ADelayOnAScreenDestroyedBeforeItEndsNeverActs) {
    Host* screen = MakeHost("screen");
    TaskHandle h = SimpleCoroutine::SimpleDelay(screen, 0.5, count);
    runner.Step();
    GameObject::Destroy(&screen->GetGameObject());
    runner.RunFor(1.0);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(h.WasStopped());
}

// Reactivating the host straight away does not bring the delay back, so its action has to be
// started anew if it is still wanted.
TEST_F(SimpleCoroutineTest, ADeactivatedHostDropsItsTasks) {
    SimpleCoroutine::SimpleDelay(host, 0.5, count);
    host->GetGameObject().SetActive(false);
    host->GetGameObject().SetActive(true);
    runner.RunFor(1.0);
    EXPECT_EQ(runs, 0);
}

// Both starts would act at once on an active host, so a count of zero shows that the refusal comes
// before the action. The handle reads as done and stopped, which lets code that waits for it carry
// on. Two hosts with two starts each give the four warnings.
TEST_F(SimpleCoroutineTest, StartingOnAnInactiveOrMissingHostIsRefusedAndNeverActs) {
    LogCapture capture;
    host->GetGameObject().SetActive(false);
    for (Component* h : {static_cast<Component*>(host), static_cast<Component*>(nullptr)}) {
        TaskHandle delay = SimpleCoroutine::SimpleDelay(h, 0, count);
        TaskHandle until = SimpleCoroutine::SimpleWaitUntil(
            h, [] { return true; }, count);
        EXPECT_TRUE(delay.IsDone());
        EXPECT_TRUE(delay.WasStopped());
        EXPECT_TRUE(until.WasStopped());
    }
    runner.Steps(2);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(capture.Messages(LogLevel::Warning).size(), 4u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"host\" is inactive"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no host"));
}

}  // namespace

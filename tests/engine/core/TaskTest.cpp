/*
 * Tests coroutine tasks started on a component: when their steps run, how they wait and nest, and
 * what ends them. Each coroutine records progress in a log or counter owned by the test, and the
 * runner is stepped to resume it. StartTask runs a task up to its first wait, so the counts below
 * begin with that step. Handles tell whether a task finished or was stopped.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

class Host : public Component {};

class TaskTest : public ::testing::Test {
protected:
    // Declared before host, whose initializer creates an object and needs the runner's world to
    // exist.
    HeadlessRunner runner;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
};

// The coroutine keeps only a reference to the log, so the vector must stay alive while the task
// can run.
Task Steps(std::vector<std::string>& log) {
    log.push_back("first");
    co_await NextFrame();
    log.push_back("second");
    co_await WaitSeconds(0.5);
    log.push_back("after half a second");
}

TEST_F(TaskTest, FirstStepRunsInsideTheStartCall) {
    TaskHandle h = host->StartTask(Steps(log));
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_TRUE(h.IsRunning());
    runner.Step();
    EXPECT_EQ(log.size(), 2u);
    double begun = runner.Clock().Now();
    ASSERT_TRUE(runner.RunUntil([&] { return log.size() == 3; }));
    // The margin allows for rounding in the summed frame times.
    EXPECT_GE(runner.Clock().Now() - begun, 0.5 - 1e-9);
    EXPECT_TRUE(h.IsDone());
    EXPECT_FALSE(h.WasStopped());
}

Task Inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await NextFrame();
    log.push_back("inner end");
}

Task Outer(std::vector<std::string>& log) {
    co_await Inner(log);
    log.push_back("outer after inner");
}

TEST_F(TaskTest, ANestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    host->StartTask(Outer(log));
    EXPECT_EQ(log, std::vector<std::string>{"inner start"});
    // One step ends the inner task and continues the outer one; returning from a nested task costs
    // no extra frame.
    runner.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner end", "outer after inner"}));
}

Task Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame();
    }
}

Task WaitFor(TaskHandle other, bool& resumed) {
    co_await other;
    resumed = true;
}

TEST_F(TaskTest, TasksEndWithTheirHostAndWaitersOfAStoppedTaskGoOn) {
    int ticks = 0;
    TaskHandle forever = host->StartTask(Forever(ticks));
    Host* other = GameObject::Create("other")->AddComponent<Host>();
    bool resumed = false;
    // The waiter lives on another object, since it would end together with the first host.
    other->StartTask(WaitFor(forever, resumed));
    runner.Steps(3);
    // One tick inside StartTask and one for each of three steps.
    EXPECT_EQ(ticks, 4);
    GameObject::Destroy(&host->GetGameObject());
    runner.Step();
    EXPECT_TRUE(forever.WasStopped());
    runner.Steps(2);
    EXPECT_EQ(ticks, 5);  // the frame of the destroy still ran it
    EXPECT_TRUE(resumed);
}

TEST_F(TaskTest, StartingOnAnInactiveHostIsRefusedWithAWarning) {
    LogCapture capture;
    host->GetGameObject().SetActive(false);
    int ticks = 0;
    // The body does not run even to its first wait, and the returned handle reads as done.
    TaskHandle h = host->StartTask(Forever(ticks));
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(h.IsDone());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "not started"));
}

Task StopsItself(Host* host, int& ticks) {
    ++ticks;
    // A task cannot be cut off in the middle of a step, so it runs on to the next wait and ends
    // there. The second increment is not reached.
    host->StopAllTasks();
    co_await NextFrame();
    ++ticks;
}

TEST_F(TaskTest, ATaskThatStopsItsHostsTasksEndsAtItsNextWait) {
    int ticks = 0;
    TaskHandle h = host->StartTask(StopsItself(host, ticks));
    runner.Steps(2);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(h.WasStopped());
}

Task Throws() {
    // Waiting first makes the exception arise inside Step, which must log it and not let it
    // escape.
    co_await NextFrame();
    throw std::runtime_error("boom");
}

TEST_F(TaskTest, AnExceptionEndsTheTaskWithALoggedError) {
    LogCapture capture;
    TaskHandle h = host->StartTask(Throws());
    runner.Step();
    EXPECT_TRUE(h.IsDone());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
}

Task Until(std::function<bool()> c, int& checks, bool& done) {
    WaitUntil wait([&checks, c] {
        ++checks;
        return c();
    });
    co_await wait;
    done = true;
}

TEST_F(TaskTest, WaitUntilTestsOncePerFrameFromTheNextFrame) {
    int checks = 0;
    bool done = false;
    bool flag = false;
    host->StartTask(Until([&] { return flag; }, checks, done));
    // Starting the wait does not test the condition. Three steps give three checks, and the fourth
    // sees the flag and finishes the task in that same step.
    EXPECT_EQ(checks, 0);
    runner.Steps(3);
    EXPECT_EQ(checks, 3);
    flag = true;
    runner.Step();
    EXPECT_TRUE(done);
    EXPECT_EQ(checks, 4);
}

}  // namespace

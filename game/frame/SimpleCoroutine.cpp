/*
 * Builds tasks that wait for something and then call an action, and pairs them with starters that
 * run them on a host. The tasks take their parameters by value, so the coroutine itself owns the
 * action, condition or handles for as long as it is suspended. The starters move their arguments
 * into such a task and go through Start, the one place that tests the host.
 */
#include "game/frame/SimpleCoroutine.h"

#include <memory>

#include "engine/core/Log.h"

namespace {
// Calling an empty std::function throws, so an action left empty is skipped and the task just
// waits.
void Run(const SimpleCoroutine::Action& action) {
    if (action)
        action();
}
}  // namespace

engine::Task SimpleCoroutine::Delay(double seconds, Action action) {
    if (seconds > 0)
        co_await engine::WaitSeconds(seconds);
    Run(action);
}

engine::Task SimpleCoroutine::Yield(Action action) {
    co_await engine::NextFrame();
    Run(action);
}

engine::Task SimpleCoroutine::WaitUntil(Condition condition, Action action) {
    // Tested before suspending, so a condition that already holds costs no frame. An empty
    // condition counts as met.
    if (condition && !condition())
        co_await engine::WaitUntil(condition);
    Run(action);
}

engine::Task SimpleCoroutine::Loop(Action action, double delaySeconds) {
    Run(action);
    for (;;) {
        // Each wait begins after the action has returned. A delay of zero or less must still
        // suspend, or the loop would never hand control back to the engine.
        if (delaySeconds > 0) {
            co_await engine::WaitSeconds(delaySeconds);
        } else {
            co_await engine::NextFrame();
        }
        Run(action);
    }
}

engine::Task SimpleCoroutine::Wait(engine::Task routine, Action action) {
    co_await std::move(routine);
    Run(action);
}

engine::Task SimpleCoroutine::Wait(engine::TaskHandle running, Action action) {
    co_await running;
    Run(action);
}

engine::Task SimpleCoroutine::Combine(std::vector<engine::TaskHandle> tasks) {
    // The tasks are already running, so waiting for them in turn ends with the slowest: 1, 3 and 2
    // seconds take about 3 in all, not 6.
    for (auto& task : tasks)
        co_await task;
}

engine::TaskHandle SimpleCoroutine::Start(engine::Component* host, engine::Task task) {
    if (!host) {
        engine::Log::Warning("A task was not started because it has no host");
        // A state marked as ended gives the caller a handle of the same kind as a successful start
        // does; the task itself is dropped without running.
        auto ended = std::make_shared<engine::TaskState>();
        ended->done = true;
        ended->stopped = true;
        return engine::TaskHandle(ended);
    }
    return host->StartTask(std::move(task));
}

engine::TaskHandle SimpleCoroutine::SimpleDelay(engine::Component* host, double seconds, Action action) {
    return Start(host, Delay(seconds, std::move(action)));
}

engine::TaskHandle SimpleCoroutine::SimpleYield(engine::Component* host, Action action) {
    return Start(host, Yield(std::move(action)));
}

engine::TaskHandle SimpleCoroutine::SimpleWaitUntil(engine::Component* host, Condition condition,
                                                    Action action) {
    return Start(host, WaitUntil(std::move(condition), std::move(action)));
}

engine::TaskHandle SimpleCoroutine::SimpleLoop(engine::Component* host, Action action, double delaySeconds) {
    return Start(host, Loop(std::move(action), delaySeconds));
}

engine::TaskHandle SimpleCoroutine::SimpleWait(engine::Component* host, engine::Task routine, Action action) {
    return Start(host, Wait(std::move(routine), std::move(action)));
}

engine::TaskHandle SimpleCoroutine::SimpleWait(engine::Component* host, engine::TaskHandle running,
                                               Action action) {
    return Start(host, Wait(std::move(running), std::move(action)));
}

engine::TaskHandle SimpleCoroutine::SimpleCombine(engine::Component* host,
                                                  std::vector<engine::TaskHandle> tasks) {
    return Start(host, Combine(std::move(tasks)));
}

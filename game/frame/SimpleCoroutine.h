#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Task.h"

// Small ready-made tasks that end by calling an action, and starters that run one on a host.
//
// A task's first step runs inside the starter, so whatever happens "at once" below has happened
// when the starter returns. A task ends without its remaining steps when its host is destroyed or
// its object deactivated. Starting on an inactive (or missing) host is refused with a warning: the
// returned handle has already ended and the action never runs, not even a zero delay's. A waiter
// whose awaited task is stopped goes on, as if that task had ended normally.
class SimpleCoroutine {
public:
    using Action = std::function<void()>;
    using Condition = std::function<bool()>;

    // seconds > 0: waits that much game time, then acts; otherwise acts in the first step.
    static engine::Task Delay(double seconds, Action action);
    // Waits one frame, then acts.
    static engine::Task Yield(Action action);
    // Acts in the first step when the condition already holds; else tests it once per frame.
    static engine::Task WaitUntil(Condition condition, Action action);
    // Acts in the first step, then every delaySeconds (every frame when delaySeconds <= 0), for ever.
    static engine::Task Loop(Action action, double delaySeconds);
    // Runs the routine as a nested task to its end, then acts.
    static engine::Task Wait(engine::Task routine, Action action);
    // Waits until the running task has ended (or was stopped), then acts.
    static engine::Task Wait(engine::TaskHandle running, Action action);
    // Waits for each task in order; an empty list ends at once.
    static engine::Task Combine(std::vector<engine::TaskHandle> tasks);

    static engine::TaskHandle SimpleDelay(engine::Component* host, double seconds, Action action);
    static engine::TaskHandle SimpleYield(engine::Component* host, Action action);
    static engine::TaskHandle SimpleWaitUntil(engine::Component* host, Condition condition, Action action);
    static engine::TaskHandle SimpleLoop(engine::Component* host, Action action, double delaySeconds);
    static engine::TaskHandle SimpleWait(engine::Component* host, engine::Task routine, Action action);
    static engine::TaskHandle SimpleWait(engine::Component* host, engine::TaskHandle running, Action action);
    static engine::TaskHandle SimpleCombine(engine::Component* host, std::vector<engine::TaskHandle> tasks);

private:
    static engine::TaskHandle Start(engine::Component* host, engine::Task task);
};

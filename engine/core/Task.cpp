/*
 * Connects coroutines to the App's task scheduling. Awaiting a Task enters it directly, and its
 * end resumes the routine that awaited it; the other awaitables pass the coroutine to
 * App::SuspendCurrent with a kind and a deadline or condition. Those waits need a current task.
 */
#include "engine/core/Task.h"

#include "engine/core/App.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Log.h"

namespace engine {

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // Control passes straight to the awaiting routine without deepening the stack; a root routine
    // has none, so control returns to whoever resumed it.
    if (auto next = h.promise().continuation)
        return next;
    return std::noop_coroutine();
}

Task& Task::operator=(Task&& o) noexcept {
    if (this != &o) {
        if (handle_)
            handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Task::~Task() {
    if (handle_)
        handle_.destroy();
}

std::coroutine_handle<> Task::await_suspend(std::coroutine_handle<> awaiting) {
    handle_.promise().continuation = awaiting;
    // The nested routine belongs to the same running task as its awaiter.
    handle_.promise().state = App::Current().CurrentTask();
    return handle_;
}

// An exception that ended the nested routine continues in the awaiting one.
void Task::await_resume() {
    if (handle_ && handle_.promise().error)
        std::rethrow_exception(handle_.promise().error);
}

namespace {
void Suspend(std::coroutine_handle<> h, WaitKind kind, double deadline = 0,
             std::function<bool()> until = {}) {
    App& app = App::Current();
    if (!app.CurrentTask()) {
        Log::Error("A task waited outside of a running task; it will never resume");
        return;
    }
    app.SuspendCurrent(h, kind, deadline, std::move(until));
}
}  // namespace

void TaskHandle::await_suspend(std::coroutine_handle<> h) {
    // The condition shares the state, so it does not depend on this handle.
    auto state = state_;
    Suspend(h, WaitKind::Until, 0, [state] { return state->done; });
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
    Suspend(h, WaitKind::Frame);
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
    // At game time 10, waiting 2.5 seconds sets the deadline 12.5.
    Suspend(h, WaitKind::Seconds, App::Current().Time() + seconds);
}

void WaitSecondsRealtime::await_suspend(std::coroutine_handle<> h) const {
    Suspend(h, WaitKind::RealtimeSeconds, App::Current().UnscaledTime() + seconds);
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) {
    // Moves the condition out, so build a new WaitUntil for each wait.
    Suspend(h, WaitKind::Until, 0, std::move(condition));
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<> h) const {
    Suspend(h, WaitKind::EndOfFrame);
}

bool WaitFor::await_ready() const noexcept {
    // A null operation counts as done, so the condition below never dereferences null.
    return !operation || operation->IsDone();
}

void WaitFor::await_suspend(std::coroutine_handle<> h) {
    auto op = operation;
    Suspend(h, WaitKind::Until, 0, [op] { return op->IsDone(); });
}

}  // namespace engine

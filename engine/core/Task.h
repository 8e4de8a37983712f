#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

#include "engine/core/Object.h"

namespace engine {

class Component;
class AsyncOperation;
struct TaskState;

// Build an awaitable that holds a lambda as a named local (`WaitUntil wait(...); co_await wait;`):
// GCC 12 destroys the captures of a lambda written inside the co_await expression twice.
//
// A routine that can wait across frames: a C++20 coroutine returning Task. Run it on a host with
// Component::StartTask, or inside another task with `co_await routine(...)`, which runs it to its end.
class [[nodiscard]] Task {
public:
    struct promise_type {
        TaskState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Task& operator=(Task&& o) noexcept;
    Task(const Task&) = delete;
    ~Task();

    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a Task runs it as a nested routine; the awaiting routine continues when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting);
    void await_resume();

private:
    friend class App;
    friend class Component;
    Handle handle_;
};

enum class WaitKind { None, Frame, Seconds, RealtimeSeconds, Until, EndOfFrame };

// One running task: the root routine and what its innermost routine waits for.
struct TaskState {
    Task root;
    Ref<Component> host;
    std::coroutine_handle<> resumePoint;
    WaitKind wait = WaitKind::None;
    long long waitFrame = 0;
    double deadline = 0;
    std::function<bool()> until;
    bool done = false;
    bool stopped = false;
    bool running = false;
    bool stopRequested = false;
};

// The handle of a running task. A stopped task counts as ended: whoever waits for it goes on.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<TaskState> s) : state_(std::move(s)) {}
    bool IsRunning() const { return state_ && !state_->done; }
    bool IsDone() const { return !IsRunning(); }
    bool WasStopped() const { return state_ && state_->stopped; }
    const std::shared_ptr<TaskState>& State() const { return state_; }
    bool operator==(const TaskHandle& o) const { return state_ == o.state_; }

    // co_await handle: waits until that task has ended.
    bool await_ready() const noexcept { return IsDone(); }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}

private:
    std::shared_ptr<TaskState> state_;
};

// Awaitables. Each resumes in the task phase of a later frame (EndOfFrame: at the end of this frame).
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Waits seconds of game time (scaled); resumes in the first frame at least that much later.
struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Waits seconds of unscaled time.
struct WaitSecondsRealtime {
    double seconds;
    explicit WaitSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Tests the condition once per frame, from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Waits until an asynchronous operation is done.
struct WaitFor {
    std::shared_ptr<AsyncOperation> operation;
    explicit WaitFor(std::shared_ptr<AsyncOperation> op) : operation(std::move(op)) {}
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

}  // namespace engine

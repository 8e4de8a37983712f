#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Text.h"
#include "game/ui/EventTrigger.h"

// What a task awaiting a window gets once it is submitted. The result cell is shared so the wait
// outlives the window object, which its closing events remove.
template <class T>
class WindowAwaiter {
public:
    explicit WindowAwaiter(std::shared_ptr<std::optional<T>> cell) : cell_(std::move(cell)) {}
    bool await_ready() const noexcept { return cell_->has_value(); }
    void await_suspend(std::coroutine_handle<> h) {
        auto cell = cell_;
        wait_.emplace([cell] { return cell->has_value(); });
        wait_->await_suspend(h);
    }
    T await_resume() const { return **cell_; }

private:
    std::shared_ptr<std::optional<T>> cell_;
    std::optional<engine::WaitUntil> wait_;
};

// The base of every modal window: it joins the stack of open windows when it starts and closes by
// submitting a result (0 cancel or back, 1 confirm) that reaches its callback, its awaiters and its
// closing events once.
class WindowControl : public engine::Component {
public:
    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> tipTextText;
    // Plays the closing animation and removes the window object.
    engine::Ref<EventTrigger> submitEvent;
    int choice = 0;
    std::function<void(int)> onComplete;
    engine::Event<> onCompleteForAwaiter;

    void SetWindow(const std::string& title, const std::string& tipText, std::function<void(int)> callback);
    void SetWindow(std::function<void(int)> callback);

    virtual void Submit(int result);
    bool Submitted() const { return submitted_; }

    // The open windows, newest last; windows destroyed without a submit have left it.
    static std::vector<WindowControl*> Windows();
    static bool HasActiveWindow();
    // Cancels the top window through its own Submit; nothing when none is open.
    static void CancelCurrentWindow();

    WindowAwaiter<int> Await() const { return WindowAwaiter<int>(result_); }

protected:
    void Start() override;
    void OnDestroy() override;
    // Marks the window submitted; false when it already was.
    bool BeginSubmit();
    // Reports the value to the callback, then to the awaiters, then starts the closing events and
    // leaves the stack; stops early when the callback removed the window.
    template <class Callback, class T>
    void Deliver(const Callback& callback, const T& value, std::optional<T>& cell) {
        engine::Ref<WindowControl> self(this);
        if (callback)
            callback(value);
        if (!self)
            return;
        cell = value;
        onCompleteForAwaiter.Invoke();
        if (self)
            FinishSubmit();
    }

private:
    void FinishSubmit();

    std::shared_ptr<std::optional<int>> result_ = std::make_shared<std::optional<int>>();
    bool submitted_ = false;
};

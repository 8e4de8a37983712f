#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/AsyncOperation.h"

namespace engine::content {

enum class OperationStatus { None, Succeeded, Failed };

// One piece of work of the content service: a load, a size query, a download, a catalogue check.
// Callers wait for it (co_await WaitFor{op}, OnCompleted) and give it back with Release when done with
// it. Completion callbacks run in the frame's completions phase, never inside the call that started it.
class ContentOperation : public AsyncOperation {
public:
    // None while it runs (and after a release that stopped it), then Succeeded or Failed.
    OperationStatus Status() const;
    // Completed fraction, 0..1.
    float PercentComplete() const { return Progress(); }

    // Gives the operation back to the service. A finished load frees its asset (Result reads empty);
    // a running operation stops without running its completion callbacks. Further calls do nothing.
    // Main thread, any phase.
    void Release();
    bool IsReleased() const { return released_; }

protected:
    virtual void DropResult() {}

private:
    friend struct OperationControl;
    bool released_ = false;
    // Set by the service while the work runs, so a release can stop it.
    std::function<void()> onStop_;
};

// An operation that produces a value (a size, a list of catalogue ids).
template <class R>
class ContentResultOperation : public ContentOperation {
public:
    // Meaningful once Status() is Succeeded.
    const R& Result() const { return result_; }

private:
    friend struct OperationControl;
    R result_{};
};

// A typed load by content key. The asset stays owned by the service until the load is released.
template <class T>
class ContentLoad : public ContentOperation {
public:
    explicit ContentLoad(std::string key) : key_(std::move(key)) {}
    const std::string& Key() const { return key_; }
    // The loaded asset once the load succeeded, until it is released.
    const std::shared_ptr<const T>& Result() const { return result_; }

protected:
    void DropResult() override { result_.reset(); }

private:
    friend struct OperationControl;
    std::string key_;
    std::shared_ptr<const T> result_;
};

// How a content service drives the operations it hands out. Not for callers of the service.
struct OperationControl {
    static void Progress(ContentOperation& op, float fraction);
    static void Succeed(ContentOperation& op);
    static void Fail(ContentOperation& op, std::string error);
    // Stops a running operation without its completion callbacks (the service is going away).
    static void Abandon(ContentOperation& op);
    // What Release of a running operation does besides ending it.
    static void OnStop(ContentOperation& op, std::function<void()> stop);

    // A finished or released operation keeps what it had: late results are dropped.
    template <class R>
    static void Succeed(ContentResultOperation<R>& op, R result) {
        if (op.IsDone())
            return;
        op.result_ = std::move(result);
        Succeed(static_cast<ContentOperation&>(op));
    }
    template <class T>
    static void Succeed(ContentLoad<T>& op, std::shared_ptr<const T> asset) {
        if (op.IsDone())
            return;
        op.result_ = std::move(asset);
        Succeed(static_cast<ContentOperation&>(op));
    }
};

}  // namespace engine::content

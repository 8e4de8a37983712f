/*
 * Ends an operation once, as completed, failed or cancelled: the first ending wins and later ones
 * return early. Completion and failure both run the stored callbacks, while cancellation drops
 * them.
 */
#include "engine/core/AsyncOperation.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (!callback)
        return;
    if (done_) {
        if (!cancelled_)
            callback();
        return;
    }
    completed_.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
    if (done_)
        return;
    done_ = true;
    progress_ = 1;
    // The list is moved out after done_ is set, so a callback that registers another one has it
    // run at once and the vector being looped over never grows.
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& cb : callbacks)
        cb();
}

void AsyncOperation::Fail(std::string error) {
    if (done_)
        return;
    failed_ = true;
    error_ = std::move(error);
    done_ = true;
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& cb : callbacks)
        cb();
}

void AsyncOperation::Cancel() {
    if (done_)
        return;
    cancelled_ = true;
    done_ = true;
    completed_.clear();
}

}  // namespace engine

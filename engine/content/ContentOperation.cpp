/*
 * Settles and releases content operations. Success, failure and abandonment clear the stop hook
 * first, so a later Release has nothing to call.
 */
#include "engine/content/ContentOperation.h"

namespace engine::content {

OperationStatus ContentOperation::Status() const {
    // A cancelled operation reads None, whether Release or Abandon ended it.
    if (!IsDone() || Cancelled())
        return OperationStatus::None;
    return Failed() ? OperationStatus::Failed : OperationStatus::Succeeded;
}

void ContentOperation::Release() {
    if (released_)
        return;
    released_ = true;
    DropResult();
    // The hook is taken out of the operation before it runs, and Cancel comes first, so the hook
    // finds the operation already ended.
    auto stop = std::move(onStop_);
    onStop_ = nullptr;
    if (!IsDone()) {
        Cancel();
        if (stop)
            stop();
    }
}

void OperationControl::Progress(ContentOperation& op, float fraction) {
    if (op.IsDone())
        return;
    op.SetProgress(fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction));
}

void OperationControl::Succeed(ContentOperation& op) {
    op.onStop_ = nullptr;
    op.Complete();
}

void OperationControl::Fail(ContentOperation& op, std::string error) {
    op.onStop_ = nullptr;
    op.AsyncOperation::Fail(std::move(error));
}

void OperationControl::Abandon(ContentOperation& op) {
    op.onStop_ = nullptr;
    op.Cancel();
}

void OperationControl::OnStop(ContentOperation& op, std::function<void()> stop) {
    if (!op.IsDone())
        op.onStop_ = std::move(stop);
}

}  // namespace engine::content

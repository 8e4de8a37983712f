#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Progress and completion of work that finishes in a later frame (scene loads, content loads).
// Completion callbacks run in the frame's completions phase, on the main thread.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    bool Failed() const { return failed_; }
    bool Cancelled() const { return cancelled_; }
    const std::string& Error() const { return error_; }

    // Runs at once when the operation is already done.
    void OnCompleted(std::function<void()> callback);

protected:
    void SetProgress(float p) { progress_ = p; }
    void Complete();
    void Fail(std::string error);
    // Ends the operation without running its completion callbacks.
    void Cancel();

private:
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    bool cancelled_ = false;
    std::string error_;
    std::vector<std::function<void()>> completed_;
};

}  // namespace engine

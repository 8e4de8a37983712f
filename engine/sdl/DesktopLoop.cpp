/*
 * Runs the app frame by frame, taking window events first and pacing last. RunOnce holds the order
 * of one iteration and Run repeats it until ShouldStop says so. Focus changes reach the app
 * through a window event handler that lives as long as the loop object.
 */
#include "engine/sdl/DesktopLoop.h"

#include <thread>

#include "engine/sdl/SdlWindow.h"

namespace engine::sdl {
namespace {
constexpr double kFallbackFrameSeconds = 1.0 / 60.0;
}  // namespace

DesktopLoop::DesktopLoop(App& app, SdlWindow* window, DesktopLoopSettings settings)
    : app_(app), window_(window), settings_(std::move(settings)) {
    if (window_ && settings_.postFocusChanges) {
        // The handler captures this, so the destructor has to remove it, and the window must
        // outlive the loop.
        focusHandler_ = window_->AddEventHandler([this](const SDL_Event& event) {
            if (event.type != SDL_WINDOWEVENT || event.window.windowID != window_->WindowId())
                return;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                app_.PostFocusChange(true);
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                app_.PostFocusChange(false);
        });
    }
}

DesktopLoop::~DesktopLoop() {
    if (window_ && focusHandler_)
        window_->RemoveEventHandler(focusHandler_);
}

bool DesktopLoop::ShouldStop() const {
    if (app_.QuitRequested())
        return true;
    if (window_ && window_->CloseRequested())
        return true;
    // A negative limit means no limit, while 0 stops before the first frame.
    return settings_.maxFrames >= 0 && frames_ >= settings_.maxFrames;
}

void DesktopLoop::Pace() {
    int fps = app_.TargetFrameRate();
    if (settings_.simulatedClock)
        return;
    if (fps <= 0) {
        // Forgetting the schedule makes pacing start afresh when a positive rate returns.
        paced_ = false;
        return;
    }
    auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / fps));
    auto now = std::chrono::steady_clock::now();
    if (!paced_ || now - nextFrame_ > period) {
        nextFrame_ = now;
        paced_ = true;
    }
    // Deadlines advance from the previous deadline, not from the wake-up time, so small oversleeps
    // do not add up. At 60 fps, 10 ms of work leaves about 6.7 ms to sleep.
    nextFrame_ += period;
    std::this_thread::sleep_until(nextFrame_);
}

bool DesktopLoop::RunOnce() {
    // Events come before the stop check, so a close request ends the loop without another frame.
    if (window_)
        window_->PumpEvents();
    if (ShouldStop())
        return false;
    if (settings_.simulatedClock) {
        int fps = app_.TargetFrameRate();
        // The clock moves before the frame runs, and it needs a step even when no target rate is
        // set.
        settings_.simulatedClock->Advance(fps > 0 ? 1.0 / fps : kFallbackFrameSeconds);
    }
    app_.RunFrame();
    ++frames_;
    if (settings_.afterFrame)
        settings_.afterFrame(frames_);
    Pace();
    return true;
}

long long DesktopLoop::Run() {
    while (RunOnce()) {
    }
    return frames_;
}

}  // namespace engine::sdl

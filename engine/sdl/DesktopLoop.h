#pragma once

#include <chrono>
#include <functional>

#include "engine/core/App.h"
#include "engine/core/Clock.h"

namespace engine::sdl {

class SdlWindow;

struct DesktopLoopSettings {
    // Frames to run; -1: until the window closes or the app asks to quit.
    long long maxFrames = -1;
    // When set, each iteration advances this clock by one frame of the target rate and never sleeps
    // (offscreen runs that write frames: the same frames every time).
    SimulatedClock* simulatedClock = nullptr;
    // Window focus gained / lost becomes App::PostFocusChange.
    bool postFocusChanges = true;
    // Runs after each frame, with the number of frames run so far (e.g. to write a PNG).
    std::function<void(long long frame)> afterFrame;
};

// The platform-owned loop: poll the window's events, run one engine iteration, then wait for the
// next frame of the app's target frame rate (none when the rate is 0 or less: vsync or as fast as
// it goes). A frame that ran late starts the next one at once without trying to catch up.
class DesktopLoop {
public:
    // window may be null (offscreen: no events, no close).
    DesktopLoop(App& app, SdlWindow* window, DesktopLoopSettings settings = {});
    ~DesktopLoop();
    DesktopLoop(const DesktopLoop&) = delete;
    DesktopLoop& operator=(const DesktopLoop&) = delete;

    // Runs until the window closes, the app asks to quit or maxFrames ran; returns the frames run.
    long long Run();
    // One iteration; false once the loop should end (checked before the frame runs).
    bool RunOnce();
    long long FramesRun() const { return frames_; }

private:
    bool ShouldStop() const;
    void Pace();

    App& app_;
    SdlWindow* window_;
    DesktopLoopSettings settings_;
    int focusHandler_ = 0;
    long long frames_ = 0;
    std::chrono::steady_clock::time_point nextFrame_;
    bool paced_ = false;
};

}  // namespace engine::sdl

#pragma once

#include <functional>
#include <memory>

#include "engine/core/App.h"
#include "engine/core/Clock.h"

namespace engine {

// Runs the engine without a window on a simulated clock that the caller steps. Creating one resets
// every registered static, so each test starts clean.
class HeadlessRunner {
public:
    explicit HeadlessRunner(double frameSeconds = 1.0 / 60.0);
    ~HeadlessRunner();

    App& GetApp() { return *app_; }
    SimulatedClock& Clock() { return clock_; }
    double FrameSeconds() const { return frameSeconds_; }
    void SetFrameSeconds(double seconds) { frameSeconds_ = seconds; }

    // Advances the clock by one frame and runs one engine iteration.
    void Step();
    void Step(double seconds);
    void Steps(int frames);
    // Steps until at least this much simulated time has passed.
    void RunFor(double seconds);
    // Steps until the condition holds (tested before each frame); false when maxFrames ran out.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 600);

private:
    SimulatedClock clock_;
    double frameSeconds_;
    std::unique_ptr<App> app_;
};

}  // namespace engine

/*
 * Drives the App on a simulated clock: each step advances time first and then runs one frame.
 * Statics are reset before the App is created and again after it is destroyed.
 */
#include "engine/core/HeadlessRunner.h"

#include "engine/core/Statics.h"

namespace engine {

HeadlessRunner::HeadlessRunner(double frameSeconds) : frameSeconds_(frameSeconds) {
    StaticReset::ResetAll();
    app_ = std::make_unique<App>(clock_);
}

HeadlessRunner::~HeadlessRunner() {
    app_.reset();
    StaticReset::ResetAll();
}

void HeadlessRunner::Step() {
    Step(frameSeconds_);
}

void HeadlessRunner::Step(double seconds) {
    clock_.Advance(seconds);
    app_->RunFrame();
}

void HeadlessRunner::Steps(int frames) {
    for (int i = 0; i < frames; ++i)
        Step();
}

void HeadlessRunner::RunFor(double seconds) {
    // The small slack absorbs rounding in the summed steps, so RunFor(1) at 0.25 s a frame takes
    // four frames, and a sum landing just short of the end adds no extra one.
    double end = clock_.Now() + seconds - 1e-9;
    while (clock_.Now() < end)
        Step();
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition())
            return true;
        Step();
    }
    return condition();
}

}  // namespace engine

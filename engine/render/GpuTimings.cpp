/*
 * Plays back timings set by the caller: they wait in next_ until a capture copies them to
 * captured_, which is what reads see, while resizes are just logged.
 */
#include "engine/render/GpuTimings.h"

#include <algorithm>

namespace engine {

void ScriptedGpuTimings::CaptureFrameTimings() {
    // Copied, not moved, so later captures yield the same script again.
    captured_ = next_;
    ++captures_;
}

std::size_t ScriptedGpuTimings::GetLatestTimings(std::span<GpuFrameTiming> out) {
    std::size_t n = std::min(out.size(), captured_.size());
    std::copy_n(captured_.begin(), n, out.begin());
    return n;
}

void ScriptedGpuTimings::ResizeBuffers(float widthScale, float heightScale) {
    resizes_.emplace_back(widthScale, heightScale);
}

void ScriptedGpuTimings::SetGpuTimes(std::vector<double> gpuMs) {
    next_.clear();
    for (double g : gpuMs)
        next_.push_back({0, g});
}

}  // namespace engine

/*
 * Final stage of the mix: a low-pass filter that carries its state from block to block, and a
 * stateless limiter for peaks.
 */
#include "engine/audio/MasterBus.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {
namespace {
constexpr float kKnee = 0.9f;
}

void LowPassFilter::Process(float* stereo, int frames, float coefficient) {
    if (frames <= 0)
        return;
    float target = std::clamp(coefficient, kMinLowPassCoefficient, 1.0f);
    // Open before and after: output equals input, so keeping the last frame as state is enough for
    // a later closing to start without a jump.
    if (target == 1.0f && coefficient_ == 1.0f) {
        left_ = stereo[2 * (frames - 1)];
        right_ = stereo[2 * (frames - 1) + 1];
        return;
    }
    float a = coefficient_;
    float step = (target - coefficient_) / static_cast<float>(frames);
    for (int i = 0; i < frames; ++i) {
        a += step;
        left_ += a * (stereo[2 * i] - left_);
        right_ += a * (stereo[2 * i + 1] - right_);
        stereo[2 * i] = left_;
        stereo[2 * i + 1] = right_;
    }
    coefficient_ = target;
    // A decaying state would otherwise crawl through the slow denormal range after the music stops.
    if (std::fabs(left_) < 1e-20f)
        left_ = 0;
    if (std::fabs(right_) < 1e-20f)
        right_ = 0;
}

void SoftClip(float* samples, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        float x = samples[i];
        float magnitude = std::fabs(x);
        if (magnitude <= kKnee)
            continue;
        // The curve leaves the knee with slope 1, so there is no kink; 1.0 becomes about 0.976,
        // and large values approach 1.
        float bent = kKnee + (1.0f - kKnee) * std::tanh((magnitude - kKnee) / (1.0f - kKnee));
        samples[i] = std::copysign(bent, x);
    }
}

}  // namespace engine::audio

#pragma once

#include <cstddef>

namespace engine::audio {

// The global one-pole low-pass filter over the whole mix: y += a · (x − y), a = 1 is open.
// Audio thread only.
class LowPassFilter {
public:
    // Filters interleaved stereo in place; a coefficient change glides across the block instead of stepping.
    void Process(float* stereo, int frames, float coefficient);

private:
    float coefficient_ = 1;
    float left_ = 0;
    float right_ = 0;
};

// Keeps the sum of many voices inside [-1, 1]: samples below the knee pass unchanged, louder ones bend
// smoothly towards full scale instead of wrapping or cutting hard.
void SoftClip(float* samples, size_t count);

// The smallest coefficient the filter uses: 0 would freeze the output at its last value (a DC offset).
inline constexpr float kMinLowPassCoefficient = 1e-4f;

}  // namespace engine::audio

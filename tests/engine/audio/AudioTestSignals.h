/*
 * Builds the sample buffers and sound banks that the audio tests play. The generators return
 * interleaved stereo, two floats per frame with left first, and Bank turns such a buffer into a
 * shared SoundBank.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/SoundBank.h"
#include "tests/support/AudioCallbacks.h"

namespace engine::audio::testing {

// Interleaved stereo whose every frame is different and non-zero, so a sample tells where it came from.
inline std::vector<float> RampStereo(int frames) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        // Counting from i + 1 keeps frame 0 from being silent; frame 99 holds 0.001 on the left
        // and -0.001 on the right.
        samples.push_back(static_cast<float>(i + 1) * 1e-5f);
        samples.push_back(-static_cast<float>(i + 1) * 1e-5f);
    }
    return samples;
}

inline std::vector<float> ConstantStereo(int frames, float left, float right) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(left);
        samples.push_back(right);
    }
    return samples;
}

inline std::vector<float> SineStereo(int frames, int sampleRate, double frequency, float amplitude) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        // At 12000 Hz and a rate of 48000 a cycle takes four frames: 0, amplitude, 0, -amplitude.
        auto value =
            static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * i / sampleRate));
        samples.push_back(value);
        samples.push_back(value);
    }
    return samples;
}

inline std::shared_ptr<const SoundBank> Bank(std::vector<float> stereo, int sampleRate = 48000) {
    return SoundBank::FromStereo(std::move(stereo), sampleRate);
}

using test_support::Lcg;

}  // namespace engine::audio::testing

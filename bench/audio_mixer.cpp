/*
 * Measures Mixer::Render with 32 looping tones for several block sizes and two low-pass settings.
 * Tones and voices are set up before the loop, so only the rendering is timed.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/Mixer.h"

namespace {

using engine::audio::Mixer;
using engine::audio::SoundBank;

constexpr int kRate = 48000;

std::shared_ptr<const SoundBank> Tone(double frequency, double seconds) {
    auto frames = static_cast<int>(seconds * kRate);
    std::vector<float> samples(2 * static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // Quiet enough that 32 tones add up to at most 0.64 before any voice gain.
        auto value = static_cast<float>(0.02 * std::sin(2 * std::numbers::pi * frequency * i / kRate));
        samples[2 * i] = value;
        samples[2 * i + 1] = -value;
    }
    return SoundBank::FromStereo(std::move(samples), kRate);
}

// Mixer cost of 32 looping voices at 48 kHz. The rate counter "cpu_per_audio_second" is the fraction of real
// time the mix takes (0.01 = 1 % of one core).
void MixThirtyTwoVoices(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    // The benchmark argument is a switch, not the value itself: 0 selects 1.0 and 1 selects 0.5.
    const float lowPass = state.range(1) == 0 ? 1.0f : 0.5f;
    engine::SteadyClock clock;
    Mixer mixer(clock, {kRate, 64});
    std::vector<std::shared_ptr<const SoundBank>> banks;
    for (int v = 0; v < 32; ++v) {
        // Eight pitches from 110 to 880 Hz, with lengths from 4.0 to 7.1 s so that the loops do
        // not all wrap together.
        banks.push_back(Tone(110.0 * (1 + v % 8), 4.0 + v * 0.1));
        mixer.Play({banks.back(), 0.013 * v, 0, 0.8f, true});
    }
    mixer.SetLowPass(lowPass);
    std::vector<float> out(2 * static_cast<size_t>(block));
    std::int64_t frames = 0;
    for (auto _ : state) {
        mixer.Render(out.data(), block, 0.01);
        benchmark::DoNotOptimize(out.data());
        frames += block;
    }
    // For example, 48,000 frames mixed in 0.01 s of CPU time give 0.01.
    state.counters["cpu_per_audio_second"] = benchmark::Counter(
        static_cast<double>(frames) / kRate, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(MixThirtyTwoVoices)
    ->ArgNames({"block", "lowpass"})
    ->Args({512, 0})
    ->Args({512, 1})
    ->Args({128, 1})
    ->Args({2048, 1});

}  // namespace

BENCHMARK_MAIN();

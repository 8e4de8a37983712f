/*
 * Measures how long a whole song takes to decode from Ogg Vorbis at two mixer rates. The song is
 * synthesised and encoded in memory on first use, then shared by both runs, and the result is
 * reported as CPU time per second of music.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundEncoder.h"

namespace {

using engine::audio::SoundBank;

constexpr int kSongRate = 44100;
constexpr double kSongSeconds = 120;

// Two minutes of a chord over a kick drum on every beat at 120 bpm, encoded once as Ogg Vorbis.
const std::vector<std::byte>& Song() {
    // Built on the first call only. The benchmark makes that call before its loop, so synthesis
    // and encoding are not timed.
    static const std::vector<std::byte> bytes = [] {
        auto frames = static_cast<size_t>(kSongSeconds * kSongRate);
        std::vector<float> samples(2 * frames);
        for (size_t i = 0; i < frames; ++i) {
            double t = static_cast<double>(i) / kSongRate;
            // Time since the last beat; at 120 bpm a beat comes every 0.5 s.
            double beat = std::fmod(t, 0.5);
            double kick = std::exp(-beat * 18) *
                          std::sin(2 * std::numbers::pi * (50 + 90 * std::exp(-beat * 30)) * beat);
            double chord = std::sin(2 * std::numbers::pi * 220 * t) +
                           std::sin(2 * std::numbers::pi * 277.18 * t) +
                           std::sin(2 * std::numbers::pi * 329.63 * t);
            // Swings between 0.1 and 0.9 every 10 s. The loudest possible sample is 0.5 + 0.1 * 3
            // * 0.9 = 0.77, so nothing clips.
            double pan = 0.5 + 0.4 * std::sin(2 * std::numbers::pi * 0.1 * t);
            samples[2 * i] = static_cast<float>(0.5 * kick + 0.1 * chord * pan);
            samples[2 * i + 1] = static_cast<float>(0.5 * kick + 0.1 * chord * (1 - pan));
        }
        return engine::audio::EncodeSound(samples, {engine::audio::SoundFileFormat::OggVorbis, 2, kSongRate})
            .bytes;
    }();
    return bytes;
}

// Whole-song decode into a bank at the mixer's rate; 48 kHz adds the linear resampling.
void DecodeTwoMinuteSong(benchmark::State& state) {
    const int mixerRate = static_cast<int>(state.range(0));
    const std::vector<std::byte>& song = Song();
    for (auto _ : state) {
        auto result = SoundBank::Decode(song, mixerRate);
        if (!result)
            state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result.bank);
    }
    state.counters["song_bytes"] = static_cast<double>(song.size());
    // Inverting the rate gives CPU seconds per song second: 10 iterations in 6 s of CPU time are 6
    // / 1200 = 0.005.
    state.counters["cpu_per_song_second"] =
        benchmark::Counter(kSongSeconds * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(DecodeTwoMinuteSong)->ArgName("mixer_rate")->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

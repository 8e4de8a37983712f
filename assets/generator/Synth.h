#pragma once

#include "TempoMap.h"

#include <cstdint>
#include <vector>

namespace contentgen {

constexpr int kSampleRate = 44100;

enum class Voice { Kick, Snare, Hat, OpenHat, Bass, Lead, Pad, Bell };

// One sounded note, placed in beats so that the tempo map decides where it lands in time.
struct Note {
    double beat = 0;
    double beats = 1;
    Voice voice = Voice::Kick;
    int midi = 60;
    float velocity = 1;
};

// Renders the notes to interleaved stereo float samples of exactly `frames` frames, mixed and limited
// to a peak just under full scale. Deterministic for the same notes and seed.
std::vector<float> RenderSong(const std::vector<Note>& notes, const TempoMap& tempo, std::size_t frames,
                              std::uint64_t seed);

}  // namespace contentgen

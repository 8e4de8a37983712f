#pragma once

#include "SongPlan.h"
#include "Synth.h"
#include "TempoMap.h"

#include <vector>

namespace contentgen {

// A song plan turned into notes, with the timings the pack describes.
struct ComposedSong {
    std::vector<Note> notes;
    TempoMap tempo;
    std::size_t frames = 0;   // length of the audio, tail included
    double previewStart = 0;  // seconds: the first bar with the lead melody
    double previewEnd = 0;
};

ComposedSong Compose(const SongPlan& plan);

}  // namespace contentgen

/*
 * Builds a table of start times from the tempo changes, then converts either way by finding the
 * last segment that starts at or before the input and going on linearly from there. Segments must
 * come in ascending beat order, because the search walks back from the end.
 */
#include "TempoMap.h"

namespace contentgen {

TempoMap::TempoMap(std::vector<TempoSegment> segments) : segments_(std::move(segments)) {
    if (segments_.empty() || segments_.front().beat != 0)
        segments_.insert(segments_.begin(), TempoSegment{0, 120});
    double time = 0;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        // Seconds are beats times 60 / bpm: 8 beats at 120 bpm put the next start 4 s later.
        if (i > 0)
            time += (segments_[i].beat - segments_[i - 1].beat) * 60.0 / segments_[i - 1].bpm;
        starts_.push_back(time);
    }
}

double TempoMap::SecondsAt(double beat) const {
    std::size_t i = segments_.size() - 1;
    while (i > 0 && beat < segments_[i].beat)
        --i;
    return starts_[i] + (beat - segments_[i].beat) * 60.0 / segments_[i].bpm;
}

double TempoMap::BeatAt(double seconds) const {
    std::size_t i = segments_.size() - 1;
    while (i > 0 && seconds < starts_[i])
        --i;
    return segments_[i].beat + (seconds - starts_[i]) * segments_[i].bpm / 60.0;
}

}  // namespace contentgen

#pragma once

#include <vector>

namespace contentgen {

// A tempo from a beat on; the first one starts at beat 0.
struct TempoSegment {
    double beat = 0;
    double bpm = 120;
};

// Converts between beats and seconds for a song whose tempo changes at whole beats. Beat 0 is at 0 s.
class TempoMap {
public:
    explicit TempoMap(std::vector<TempoSegment> segments);

    double SecondsAt(double beat) const;
    double BeatAt(double seconds) const;
    // Start time in seconds of each segment, in order.
    double SegmentStart(std::size_t index) const { return starts_[index]; }
    const std::vector<TempoSegment>& Segments() const { return segments_; }

private:
    std::vector<TempoSegment> segments_;
    std::vector<double> starts_;
};

}  // namespace contentgen

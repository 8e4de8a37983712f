#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine::audio {

// Where the listener is in the mixer's output stream, as last published by the audio thread.
struct HeardClock {
    bool started = false;
    double start = 0;         // engine-clock time at which output frame 0 was (or will be) heard
    std::int64_t handed = 0;  // frames handed to the device so far
    double sampleRate = 48000;

    // Frames of output heard by engine time `now`: interpolated with the engine clock between callbacks,
    // never past what the device has been given (a stalled device plays silence, not our future).
    double HeardFrames(double now) const;
};

// Estimates when output is heard from the device callbacks alone. A device asks for each block no later than
// it needs it, and hears it `latency` after that; asking early (bursts, prefetching, uneven sizes) only
// makes a callback look earlier. So every callback bounds the start of hearing from below, and the latest
// bound over the last second is the estimate: exact whenever one callback came just in time, moved at once
// by an underrun, and still following a sound card whose clock drifts slightly from the engine's.
// Audio thread only.
class HeardPositionEstimator {
public:
    explicit HeardPositionEstimator(int sampleRate, double windowSeconds = 1.0);

    // One callback at engine time `callbackTime` asking for frames [framesBefore, framesBefore + frames).
    void Observe(double callbackTime, std::int64_t framesBefore, int frames, double latency);
    const HeardClock& Clock() const { return clock_; }

private:
    struct Bound {
        double time;
        double start;
    };
    static constexpr size_t kCapacity = 512;

    Bound& At(size_t i) { return bounds_[(head_ + i) % kCapacity]; }

    HeardClock clock_;
    double window_;
    // A monotonic queue: starts strictly decreasing from the front, so the front is the window's maximum.
    std::array<Bound, kCapacity> bounds_{};
    size_t head_ = 0;
    size_t count_ = 0;
};

}  // namespace engine::audio

/*
 * Turns device callbacks into an estimate of when output frame 0 was heard, from which a reader
 * derives how many frames have been heard by now.
 */
#include "engine/audio/HeardPosition.h"

#include <algorithm>

namespace engine::audio {

double HeardClock::HeardFrames(double now) const {
    if (!started)
        return 0;
    double frames = (now - start) * sampleRate;
    return std::clamp(frames, 0.0, static_cast<double>(handed));
}

HeardPositionEstimator::HeardPositionEstimator(int sampleRate, double windowSeconds)
    : window_(windowSeconds) {
    clock_.sampleRate = sampleRate;
}

void HeardPositionEstimator::Observe(double callbackTime, std::int64_t framesBefore, int frames,
                                     double latency) {
    // At 48000 Hz, a callback at 10.0 s with 48000 frames before it and 0.02 s latency gives 9.02.
    double bound = callbackTime + latency - static_cast<double>(framesBefore) / clock_.sampleRate;
    // A bound no later than the new one can't be the maximum again, as the new one outlives it.
    while (count_ > 0 && At(count_ - 1).start <= bound)
        --count_;
    if (count_ == kCapacity) {
        head_ = (head_ + 1) % kCapacity;
        --count_;
    }
    At(count_++) = {callbackTime, bound};
    while (count_ > 1 && At(0).time < callbackTime - window_) {
        head_ = (head_ + 1) % kCapacity;
        --count_;
    }
    clock_.started = true;
    clock_.start = At(0).start;
    clock_.handed = framesBefore + frames;
}

}  // namespace engine::audio

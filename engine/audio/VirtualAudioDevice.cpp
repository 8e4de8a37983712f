/*
 * Models a sound card's playhead from a list of callbacks, each holding its time, the frames
 * consumed by then and the total delivered. Pull and Pump both add blocks through PullBlock, and
 * ConsumedFrames works out the playhead from the latest callback at or before a given time.
 * Pausing only stops new blocks: frames already delivered keep playing out.
 */
#include "engine/audio/VirtualAudioDevice.h"

#include <algorithm>

namespace engine::audio {
namespace {
constexpr double kHistorySeconds = 60;
}

VirtualAudioDevice::VirtualAudioDevice(Mixer& mixer, const IClock& clock, VirtualAudioDeviceParams params)
    : mixer_(mixer), clock_(clock), params_(params) {
    // Written as negations so that NaN is replaced as well.
    if (!(params_.hardwareRate > 0))
        params_.hardwareRate = 1;
    if (!(params_.latency >= 0))
        params_.latency = 0;
}

void VirtualAudioDevice::Pull(int frames) {
    PullBlock(frames, false);
}

void VirtualAudioDevice::PullBlock(int frames, bool reportQueue) {
    if (frames <= 0 || paused_)
        return;
    double now = clock_.Now();
    double consumed = ConsumedFrames(now);
    double queued = static_cast<double>(pulled_) - consumed;
    // At 48000 frames per second, 480 queued frames add 10 ms to the configured latency.
    double latency = params_.latency + (reportQueue ? queued / HardwareFramesPerSecond() : 0.0);
    scratch_.resize(2 * static_cast<size_t>(frames));
    mixer_.Render(scratch_.data(), frames, latency);
    if (params_.keepOutput)
        output_.insert(output_.end(), scratch_.begin(), scratch_.end());
    pulled_ += frames;
    callbacks_.push_back({now, consumed, pulled_});
    // One callback stays however old it is, because ConsumedFrames needs a starting point.
    while (callbacks_.size() > 1 && callbacks_.front().time < now - kHistorySeconds)
        callbacks_.pop_front();
}

void VirtualAudioDevice::Pump(int blockFrames, double aheadSeconds) {
    if (blockFrames <= 0 || paused_)
        return;
    double ahead = std::max(aheadSeconds, 0.0) * HardwareFramesPerSecond();
    // The first block is pulled even with nothing asked ahead, since the playhead starts with it.
    // From the start, 960 frames ahead in blocks of 256 take four blocks, 1024 frames.
    while (callbacks_.empty() || static_cast<double>(pulled_) < ConsumedFrames(clock_.Now()) + ahead) {
        PullBlock(blockFrames, true);
    }
}

double VirtualAudioDevice::ConsumedFrames(double time) const {
    if (callbacks_.empty())
        return 0;
    if (time < callbacks_.front().time)
        return callbacks_.front().consumed;
    auto after = std::upper_bound(callbacks_.begin(), callbacks_.end(), time,
                                  [](double t, const Callback& callback) { return t < callback.time; });
    const Callback& last = *std::prev(after);
    double running = last.consumed + (time - last.time) * HardwareFramesPerSecond();
    // The playhead cannot pass what was delivered, so it stands still once the queue is empty.
    return std::min(running, static_cast<double>(last.framesAfter));
}

double VirtualAudioDevice::HeardFrames() const {
    return ConsumedFrames(clock_.Now() - params_.latency);
}

}  // namespace engine::audio

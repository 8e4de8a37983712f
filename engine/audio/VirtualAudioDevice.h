#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Clock.h"

namespace engine::audio {

struct VirtualAudioDeviceParams {
    double latency = 0;         // seconds between a block falling due and its first frame being heard
    double hardwareRate = 1.0;  // the modelled sound card's speed relative to the nominal rate (clock drift)
    bool keepOutput = false;    // collect everything rendered, for tests that read the mix
};

// A sound card without hardware: the caller decides when callbacks happen and how large they are, on the
// engine clock. Besides the mix it models the hardware's playhead, the ground truth of what is heard:
// playback begins with the first block, runs at a steady rate, and stalls (plays silence) when the blocks run
// out.
class VirtualAudioDevice final : public AudioDevice {
public:
    VirtualAudioDevice(Mixer& mixer, const IClock& clock, VirtualAudioDeviceParams params = {});

    int SampleRate() const override { return mixer_.SampleRate(); }
    double OutputLatency() const override { return params_.latency; }
    void SetPaused(bool paused) override { paused_ = paused; }
    bool IsPaused() const override { return paused_; }

    // One callback of `frames` frames at the clock's now, reporting the configured latency like a sound card
    // that does not know its queue; nothing while paused.
    void Pull(int frames);
    // Pulls blocks of `blockFrames` until the modelled hardware holds `aheadSeconds` of sound beyond the
    // clock's now, reporting each block's true delay (this device knows its queue): what a headless frame
    // loop calls once a frame.
    void Pump(int blockFrames, double aheadSeconds);

    std::int64_t FramesPulled() const { return pulled_; }
    // Interleaved stereo of every block pulled (with keepOutput); Take empties it.
    const std::vector<float>& Output() const { return output_; }
    std::vector<float> TakeOutput() { return std::move(output_); }

    // Output frames the listener has heard by the clock's now, from the modelled playhead.
    double HeardFrames() const;
    // Output frames the hardware had taken from its queue by engine time `time` (times more than a minute
    // before the latest callback read as that minute's start).
    double ConsumedFrames(double time) const;

private:
    struct Callback {
        double time;
        double consumed;  // hardware playhead at `time`
        std::int64_t framesAfter;
    };
    void PullBlock(int frames, bool reportQueue);
    double HardwareFramesPerSecond() const { return SampleRate() * params_.hardwareRate; }

    Mixer& mixer_;
    const IClock& clock_;
    VirtualAudioDeviceParams params_;
    bool paused_ = false;
    std::int64_t pulled_ = 0;
    std::vector<float> output_;
    std::vector<float> scratch_;
    std::deque<Callback> callbacks_;
};

}  // namespace engine::audio

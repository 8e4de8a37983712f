#pragma once

namespace engine::audio {

// An output that pulls blocks from a Mixer on its own schedule. Chosen once where the program starts: the
// SDL device on desktop, the virtual device headless and in tests.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int SampleRate() const = 0;
    // Seconds from the request of a block until its first frame is heard, as far as the device can tell.
    virtual double OutputLatency() const = 0;
    // A paused device asks for nothing; voices keep their places. Main thread.
    virtual void SetPaused(bool paused) = 0;
    virtual bool IsPaused() const = 0;
};

}  // namespace engine::audio

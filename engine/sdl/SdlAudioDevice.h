#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"

namespace engine::sdl {

struct SdlAudioDeviceParams {
    int bufferFrames = 512;  // frames per callback; smaller is lower latency and more callbacks
};

// The sound card through SDL2's audio callback. SDL converts to the hardware's format, so the mixer keeps its
// own rate. The device starts paused; the mixer must outlive it.
class SdlAudioDevice final : public audio::AudioDevice {
public:
    // Null, with the reason in `error`, when no audio device can be opened.
    static std::unique_ptr<SdlAudioDevice> Open(audio::Mixer& mixer, SdlAudioDeviceParams params,
                                                std::string* error);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int SampleRate() const override { return mixer_.SampleRate(); }
    // SDL does not report the hardware's delay; one buffer of ours is the part we know of.
    double OutputLatency() const override { return latency_; }
    void SetPaused(bool paused) override;
    bool IsPaused() const override { return paused_; }

private:
    SdlAudioDevice(audio::Mixer& mixer, unsigned device, int bufferFrames);
    static void Callback(void* user, unsigned char* stream, int length);

    audio::Mixer& mixer_;
    unsigned device_;
    double latency_;
    bool paused_ = true;
};

}  // namespace engine::sdl

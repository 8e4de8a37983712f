/*
 * Plays a mixer's output through an SDL audio device. Open starts the audio subsystem, creates the
 * object and opens the device with Callback, which SDL then calls on its own audio thread to have
 * the mixer fill the next buffer. The destructor undoes those steps in reverse.
 */
#include "engine/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>

namespace engine::sdl {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(audio::Mixer& mixer, SdlAudioDeviceParams params,
                                                     std::string* error) {
    auto fail = [error](const char* what) {
        if (error)
            *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail("audio subsystem");

    SDL_AudioSpec wanted{};
    wanted.freq = mixer.SampleRate();
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    // The range also keeps the value within the 16 bits SDL has for it.
    wanted.samples = static_cast<Uint16>(std::clamp(params.bufferFrames, 64, 8192));
    wanted.callback = &SdlAudioDevice::Callback;
    SDL_AudioSpec obtained{};
    // The callback gets the device object, so it exists before the device id does.
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(mixer, 0, wanted.samples));
    wanted.userdata = device.get();
    // Allowing no changes makes SDL convert, so Callback can count on stereo floats at the mixer's
    // rate.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0) {
        // device_ is still 0 here, so the destructor does nothing and the subsystem is released
        // just once, on the next line.
        device.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("open audio device");
    }
    device->device_ = id;
    // 512 frames at 48000 Hz are about 10.7 ms. SDL opens devices paused, so this is set before
    // the first callback reads it.
    device->latency_ = static_cast<double>(obtained.samples) / obtained.freq;
    return device;
}

SdlAudioDevice::SdlAudioDevice(audio::Mixer& mixer, unsigned device, int bufferFrames)
    : mixer_(mixer), device_(device), latency_(static_cast<double>(bufferFrames) / mixer.SampleRate()) {}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ == 0)
        return;
    // Closing comes first, so that no callback can still be using this object when it goes away.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::SetPaused(bool paused) {
    paused_ = paused;
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioDevice::Callback(void* user, unsigned char* stream, int length) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    // length is in bytes and a stereo float frame takes 8, so 4096 bytes are 512 frames.
    int frames = length / static_cast<int>(2 * sizeof(float));
    self->mixer_.Render(reinterpret_cast<float*>(stream), frames, self->latency_);
}

}  // namespace engine::sdl

/*
 * Registers a mixer and its output device as app services and hooks their per-frame work into the
 * clock-tick phase. Both entry points go through one helper, which puts the pair in a single
 * shared holder that the services and the hook co-own.
 */
#include "engine/audio/AudioService.h"

#include <functional>

namespace engine::audio {
namespace {

// Owns both, the device declared last so that it is destroyed first.
struct AudioServices {
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<AudioDevice> device;
};

int Install(App& app, std::unique_ptr<Mixer> mixer, std::unique_ptr<AudioDevice> device,
            std::function<void()> pump) {
    auto services = std::make_shared<AudioServices>(AudioServices{std::move(mixer), std::move(device)});
    // Aliasing pointer: it points at the mixer but counts references on the holder, so keeping
    // either service keeps both objects.
    app.Services().Set<Mixer>(std::shared_ptr<Mixer>(services, services->mixer.get()));
    app.Services().Set<AudioDevice>(std::shared_ptr<AudioDevice>(services, services->device.get()));
    Mixer* raw = services->mixer.get();
    return app.AddPhaseHook(FramePhase::ClockTick, [raw, pump = std::move(pump), keep = services] {
        if (pump)
            pump();
        raw->Update();
    });
}

}  // namespace

int InstallAudio(App& app, std::unique_ptr<Mixer> mixer, std::unique_ptr<AudioDevice> device) {
    return Install(app, std::move(mixer), std::move(device), {});
}

int InstallHeadlessAudio(App& app, std::unique_ptr<Mixer> mixer, std::unique_ptr<VirtualAudioDevice> device,
                         int blockFrames, double aheadSeconds) {
    // Read before the move below empties `device`; the hook that uses it also keeps the holder.
    VirtualAudioDevice* raw = device.get();
    return Install(app, std::move(mixer), std::move(device),
                   [raw, blockFrames, aheadSeconds] { raw->Pump(blockFrames, aheadSeconds); });
}

}  // namespace engine::audio

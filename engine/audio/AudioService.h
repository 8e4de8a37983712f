#pragma once

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/VirtualAudioDevice.h"
#include "engine/core/App.h"

namespace engine::audio {

// Makes the mixer and its device the app's audio services (found as Mixer and AudioDevice) and lets go of
// ended voices' banks once a frame, in the clock-tick phase. The device is closed before the mixer goes, so
// its callback never outlives what it pulls from. The mixer must run on the app's clock. Called once where
// the program starts; the hook id is returned.
int InstallAudio(App& app, std::unique_ptr<Mixer> mixer, std::unique_ptr<AudioDevice> device);

// Headless: the same with the virtual device, pumped in the clock-tick phase so that the sound keeps pace
// with the simulated clock, `aheadSeconds` beyond it.
int InstallHeadlessAudio(App& app, std::unique_ptr<Mixer> mixer, std::unique_ptr<VirtualAudioDevice> device,
                         int blockFrames = 480, double aheadSeconds = 0.02);

}  // namespace engine::audio

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundEncoder.h"
#include "engine/audio/VirtualAudioDevice.h"
#include "engine/content/FakeContentService.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/store/MemoryPreferenceStore.h"
#include "game/content/AddressableAudioSource.h"
#include "game/frame/GameManager.h"

namespace audiotest {

constexpr int kRate = 48000;

// A sound whose every frame carries its own index: frame i is (i + 1) * kPositionStep on both sides, so
// a sample of the mix tells which frame of the sound the listener hears.
constexpr float kPositionStep = 1e-6f;
std::vector<float> PositionCodedStereo(int frames);
std::vector<float> ConstantStereo(int frames, float level);
std::vector<std::uint8_t> EncodeFile(const std::vector<float>& interleaved,
                                     engine::audio::SoundFileFormat format, int channels = 2,
                                     int sampleRate = kRate);
std::shared_ptr<const engine::content::SoundBankData> BankData(const std::string& key,
                                                               std::vector<std::uint8_t> bytes);

// The audio player on the headless engine: a mixer with a virtual device that keeps what it renders,
// the asset store over a scripted content service, a save store for its loading locks, and a game
// manager to host volume ramps. By default the device is pumped each frame; a test that drives the
// device's callbacks itself passes pumped = false and steps through StepTo.
class AudioSourceFixture : public testing::Test {
protected:
    using Kind = engine::content::FakeContentService::Kind;

    explicit AudioSourceFixture(double frameSeconds = 1.0 / 64.0);

    void InstallAudio(bool pumped, double latency = 0, double hardwareRate = 1);
    void SetUp() override { InstallAudio(true); }

    // A key whose file is a WAV of the given interleaved stereo.
    void AddBank(const std::string& key, const std::vector<float>& stereo);
    AddressableAudioSource* CreatePlayer(const std::function<void(AddressableAudioSource&)>& settings = {},
                                         const std::string& name = "player");
    // Steps (with `step`, else one frame) until the condition holds, giving the decoding worker real
    // time between frames; false when it does not within 30 s.
    bool RunUntilDecoded(const std::function<bool()>& condition, const std::function<void()>& step = {});
    // Steps until the player's bank is loaded.
    bool RunUntilLoaded(AddressableAudioSource& player, const std::function<void()>& step = {});

    // Output frames the listener has heard so far.
    double Heard() const { return device_->HeardFrames(); }
    // The first output frame that carries any sound, or -1 while none has been rendered. Found once;
    // ForgetSound looks for the next onset from the end of what was rendered.
    std::int64_t FirstSoundFrame();
    void ForgetSound();
    // Whether the listener hears sound right now (the frame just heard is not silent).
    bool HearsSound() const;
    // Level of the last rendered frame (left side).
    float LastRenderedLevel() const;
    // The frame of a position-coded sound that the output carries at output frame `frame`.
    std::int64_t SoundFrameAt(std::int64_t frame) const;

    engine::MemoryPreferenceStore store_;
    engine::HeadlessRunner runner_;
    engine::LogCapture log_;
    std::shared_ptr<engine::content::FakeContentService> content_;
    engine::audio::Mixer* mixer_ = nullptr;
    engine::audio::VirtualAudioDevice* device_ = nullptr;
    GameManager* gameManager_ = nullptr;

private:
    std::int64_t onset_ = -1;
    size_t scanned_ = 0;
};

}  // namespace audiotest

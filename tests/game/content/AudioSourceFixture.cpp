/*
 * Builds the headless rig the audio player tests run on and reads the rendered output back as
 * frames of sound. The constructor wires the save store, the scripted content service and the game
 * manager; InstallAudio must run before the output queries, because device_ is null until then.
 * Tests register encoded sounds, create players and step the runner until loading ends. The
 * queries index one interleaved stereo buffer and look at its left samples only, which is enough
 * for sounds that are equal on both sides.
 */
#include "tests/game/content/AudioSourceFixture.h"

#include <chrono>
#include <cmath>
#include <cstddef>
#include <thread>

#include "engine/audio/AudioService.h"
#include "engine/content/ContentService.h"
#include "engine/core/GameObject.h"
#include "game/frame/SaveManagement.h"
#include "tests/support/FrameRig.h"

namespace audiotest {

std::vector<float> PositionCodedStereo(int frames) {
    std::vector<float> samples;
    samples.reserve(2 * static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // Counting from 1 keeps frame 0 nonzero, so FirstSoundFrame can tell it from silence. Four
        // seconds end at 192000 * 1e-6 = 0.192, well inside full scale.
        float value = static_cast<float>(i + 1) * kPositionStep;
        samples.push_back(value);
        samples.push_back(value);
    }
    return samples;
}

std::vector<float> ConstantStereo(int frames, float level) {
    return std::vector<float>(2 * static_cast<size_t>(frames), level);
}

std::vector<std::uint8_t> EncodeFile(const std::vector<float>& interleaved,
                                     engine::audio::SoundFileFormat format, int channels, int sampleRate) {
    engine::audio::EncodeResult encoded =
        engine::audio::EncodeSound(interleaved, {format, channels, sampleRate, 0.6});
    EXPECT_TRUE(encoded) << encoded.error;
    std::vector<std::uint8_t> bytes(encoded.bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(encoded.bytes[i]);
    return bytes;
}

std::shared_ptr<const engine::content::SoundBankData> BankData(const std::string& key,
                                                               std::vector<std::uint8_t> bytes) {
    return std::make_shared<const engine::content::SoundBankData>(
        engine::content::SoundBankData{key, std::move(bytes)});
}

AudioSourceFixture::AudioSourceFixture(double frameSeconds)
    : runner_(frameSeconds), content_(std::make_shared<engine::content::FakeContentService>()) {
    SaveManagement::Configure(store_, "AudioSourceTestKey-0123456789ABC", "AudioSourceIv-01");
    engine::content::InstallContentService(runner_.GetApp(), content_);
    gameManager_ = framerig::BuildGameManager();
}

void AudioSourceFixture::InstallAudio(bool pumped, double latency, double hardwareRate) {
    auto& app = runner_.GetApp();
    auto mixer =
        std::make_unique<engine::audio::Mixer>(runner_.Clock(), engine::audio::MixerParams{kRate, 32});
    auto device = std::make_unique<engine::audio::VirtualAudioDevice>(
        *mixer, runner_.Clock(), engine::audio::VirtualAudioDeviceParams{latency, hardwareRate, true});
    // The raw pointers are taken before ownership moves to the app, so they hold only as long as
    // the app keeps both objects. The device's reference to the mixer survives, since moving a
    // unique_ptr leaves the object in place.
    mixer_ = mixer.get();
    device_ = device.get();
    if (pumped) {
        engine::audio::InstallHeadlessAudio(app, std::move(mixer), std::move(device), 480, 0.02);
    } else {
        engine::audio::InstallAudio(app, std::move(mixer), std::move(device));
    }
}

void AudioSourceFixture::AddBank(const std::string& key, const std::vector<float>& stereo) {
    content_->SetAsset<engine::content::SoundBankData>(
        key, BankData(key, EncodeFile(stereo, engine::audio::SoundFileFormat::WavFloat)));
}

AddressableAudioSource* AudioSourceFixture::CreatePlayer(
    const std::function<void(AddressableAudioSource&)>& settings, const std::string& name) {
    // The scope stays open until the return, so the settings are applied to the new component
    // while it is still under construction.
    engine::ConstructionScope scope;
    auto* player = engine::GameObject::Create(name)->AddComponent<AddressableAudioSource>();
    if (settings)
        settings(*player);
    return player;
}

bool AudioSourceFixture::RunUntilLoaded(AddressableAudioSource& player, const std::function<void()>& step) {
    engine::Ref<AddressableAudioSource> ref(&player);
    // A player destroyed while waiting never satisfies the condition, so the wait runs to its time
    // limit and returns false instead of touching a dead object.
    return RunUntilDecoded([ref] { return ref && ref->LoadOver(); }, step) && ref;
}

bool AudioSourceFixture::RunUntilDecoded(const std::function<bool()>& condition,
                                         const std::function<void()>& step) {
    // The limit is real time, not engine time: decoding runs on a real thread that stepping the
    // virtual clock does not hurry.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        if (step) {
            step();
        } else {
            runner_.Step();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

std::int64_t AudioSourceFixture::FirstSoundFrame() {
    const std::vector<float>& output = device_->Output();
    // scanned_ survives between calls, so each call looks only at output added since the last one.
    // A nonzero sample at index 960 gives frame 480.
    for (; onset_ < 0 && scanned_ < output.size(); scanned_ += 2) {
        if (output[scanned_] != 0)
            onset_ = static_cast<std::int64_t>(scanned_ / 2);
    }
    return onset_;
}

void AudioSourceFixture::ForgetSound() {
    onset_ = -1;
    scanned_ = device_->Output().size();
}

bool AudioSourceFixture::HearsSound() const {
    // With 480.7 frames heard, frame 479 is the last one heard in full, read at index 958. Before
    // one whole frame is heard the result is negative and counts as silence.
    auto frame = static_cast<std::int64_t>(std::floor(Heard())) - 1;
    const std::vector<float>& output = device_->Output();
    if (frame < 0 || 2 * static_cast<size_t>(frame) >= output.size())
        return false;
    return output[2 * static_cast<size_t>(frame)] != 0;
}

float AudioSourceFixture::LastRenderedLevel() const {
    const std::vector<float>& output = device_->Output();
    return output.size() < 2 ? 0.0f : output[output.size() - 2];
}

std::int64_t AudioSourceFixture::SoundFrameAt(std::int64_t frame) const {
    // Undoes the coding: 0.000481 / 1e-6 rounds to 481, which is frame 480. It holds only at full
    // volume, silence reads as -1, and a frame outside the output makes at() throw.
    float value = device_->Output().at(2 * static_cast<size_t>(frame));
    return std::llround(value / kPositionStep) - 1;
}

}  // namespace audiotest

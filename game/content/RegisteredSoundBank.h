#pragma once

#include <future>
#include <memory>
#include <string>

#include "engine/audio/SoundBank.h"
#include "engine/content/ContentAssets.h"

// A loaded sound-bank file handed to the audio engine: decoded once on a worker thread, and shared by
// every player that registers the same file at the same rate (hit sounds play one bank on many
// players). The decoded sound goes when the last registration is dropped. Main thread only.
class RegisteredSoundBank {
public:
    static std::shared_ptr<RegisteredSoundBank> Register(
        std::shared_ptr<const engine::content::SoundBankData> data, int sampleRate);

    // Poll once a frame: false while the decode runs.
    bool IsLoaded();
    bool IsFailed() { return IsLoaded() && !bank_; }
    const std::string& Error() const { return error_; }
    // The decoded sound once loaded; null when the file did not decode.
    const std::shared_ptr<const engine::audio::SoundBank>& Bank() const { return bank_; }

    RegisteredSoundBank(std::shared_ptr<const engine::content::SoundBankData> data, int sampleRate);

private:
    std::shared_ptr<const engine::content::SoundBankData> data_;
    std::future<engine::audio::SoundBankResult> decoding_;
    std::shared_ptr<const engine::audio::SoundBank> bank_;
    std::string error_;
    bool loaded_ = false;
};

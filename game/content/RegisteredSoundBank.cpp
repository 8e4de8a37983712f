/*
 * Shares one decode between users of the same file and sample rate. Register looks the pair up in
 * a map of weak references and returns the live registration or makes a new one, whose constructor
 * starts the decode. IsLoaded collects the result when polled, and Bank stays null until then.
 */
#include "game/content/RegisteredSoundBank.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"

namespace {

using BankKey = std::pair<const engine::content::SoundBankData*, int>;

// A registration keeps its file alive, so an address here cannot be reused while its entry lives.
std::map<BankKey, std::weak_ptr<RegisteredSoundBank>> registered_;
engine::StaticReset reset_([] { registered_.clear(); });

}  // namespace

std::shared_ptr<RegisteredSoundBank> RegisteredSoundBank::Register(
    std::shared_ptr<const engine::content::SoundBankData> data, int sampleRate) {
    std::erase_if(registered_, [](const auto& entry) { return entry.second.expired(); });
    BankKey key{data.get(), sampleRate};
    // The rate is part of the key, so one file at 44100 and 48000 gives two registrations and two
    // decodes.
    if (auto live = registered_[key].lock())
        return live;
    auto fresh = std::make_shared<RegisteredSoundBank>(std::move(data), sampleRate);
    registered_[key] = fresh;
    return fresh;
}

RegisteredSoundBank::RegisteredSoundBank(std::shared_ptr<const engine::content::SoundBankData> data,
                                         int sampleRate)
    : data_(std::move(data)) {
    // Empty input counts as loaded at once with a null bank, so IsFailed reports it and IsLoaded
    // does not touch the unset future.
    if (!data_ || data_->bytes.empty()) {
        error_ = "empty sound bank";
        loaded_ = true;
        return;
    }
    const auto* first = reinterpret_cast<const std::byte*>(data_->bytes.data());
    decoding_ = engine::audio::SoundBank::DecodeAsync(
        std::vector<std::byte>(first, first + data_->bytes.size()), sampleRate);
}

bool RegisteredSoundBank::IsLoaded() {
    if (loaded_)
        return true;
    if (decoding_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    engine::audio::SoundBankResult result = decoding_.get();
    bank_ = std::move(result.bank);
    error_ = std::move(result.error);
    // get() has used up the future, so this flag must keep later polls from waiting on it.
    loaded_ = true;
    if (!bank_)
        engine::Log::Warning("sound bank `" + data_->key + "` did not decode: " + error_);
    return true;
}

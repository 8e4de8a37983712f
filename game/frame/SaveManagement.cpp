/*
 * Turns typed values into text, enciphers the entry name and the text, and writes both as Base64
 * to the preference store; a load enciphers the name the same way, then deciphers and parses what
 * it finds. The typed saves meet in SaveText and the loads in LoadText, while LoadParsed supplies
 * the default for a missing or unreadable entry. Every operation relies on one static
 * configuration, so Configure has to succeed before anything is stored or read.
 */
#include "game/frame/SaveManagement.h"

#include <openssl/crypto.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Text.h"
#include "engine/core/Utf8.h"
#include "engine/crypto/Aes.h"
#include "engine/crypto/Hash.h"
#include "game/frame/SaveValueText.h"

namespace {

struct Configuration {
    engine::IPreferenceStore* store = nullptr;
    std::unique_ptr<engine::crypto::AesCbcCipher> cipher;
    bool warned = false;
};

// Being local to the function, the state is built on first use, so static initialisers in other
// files can call in at any time.
Configuration& State() {
    static Configuration state;
    return state;
}

// The reset also clears the warned flag, so the next use before Configure is logged again.
engine::StaticReset resetSaveManagement([] { State() = Configuration{}; });

// The configured cipher and store, or null after one error in the log.
Configuration* Ready() {
    Configuration& state = State();
    if (state.store != nullptr && state.cipher)
        return &state;
    if (!state.warned) {
        engine::Log::Error("SaveManagement is used before Configure");
        state.warned = true;
    }
    return nullptr;
}

// Parse returns an optional. No text and text that parse rejects both end in the default, so a
// caller cannot tell the two cases apart.
template <typename T, typename Parse>
T LoadParsed(std::optional<std::string> text, T defaultValue, Parse parse) {
    if (!text)
        return defaultValue;
    auto value = parse(*text);
    return value ? *value : defaultValue;
}

}  // namespace

bool SaveManagement::Configure(engine::IPreferenceStore& store, std::string_view keyText,
                               std::string_view ivText) {
    // Starting from an empty state means that a failed call also drops an earlier working
    // configuration. It rearms the one-time error in Ready as well.
    State() = Configuration{};
    std::string keyBytes = engine::Utf8ToAscii(keyText);
    std::string ivBytes = engine::Utf8ToAscii(ivText);
    bool sizesOk = keyBytes.size() == engine::crypto::AesCbcCipher::kKeySize &&
                   ivBytes.size() == engine::crypto::AesCbcCipher::kIvSize;
    if (sizesOk) {
        // LoopReverseXor keeps the length, so the fixed-size spans below cover exactly 32 and 16
        // bytes. Those spans do not check the size themselves, which is why it is tested first.
        std::vector<std::uint8_t> key = LoopReverseXor(engine::AsBytes(keyBytes));
        std::vector<std::uint8_t> iv = LoopReverseXor(engine::AsBytes(ivBytes));
        State().cipher =
            std::make_unique<engine::crypto::AesCbcCipher>(std::span<const std::uint8_t, 32>(key.data(), 32),
                                                           std::span<const std::uint8_t, 16>(iv.data(), 16));
        State().store = &store;
        // Must come after the cipher is built from these buffers. An optimiser may drop a plain
        // memset on memory that is about to be freed, but not OPENSSL_cleanse.
        OPENSSL_cleanse(key.data(), key.size());
        OPENSSL_cleanse(iv.data(), iv.size());
    } else {
        engine::Log::Error("SaveManagement needs a key text of 32 and an IV text of 16 ASCII characters");
    }
    // Both branches reach this point, so the converted texts are wiped even when a length was
    // wrong.
    OPENSSL_cleanse(keyBytes.data(), keyBytes.size());
    OPENSSL_cleanse(ivBytes.data(), ivBytes.size());
    return sizesOk;
}

bool SaveManagement::IsConfigured() {
    return State().store != nullptr && State().cipher;
}

// No type is stored with an entry. An int saved as "1" is read by LoadFloat as 1, while LoadBool
// finds neither "true" nor "false" and gives its default.
bool SaveManagement::SaveBool(std::string_view key, bool value) {
    return SaveText(key, FormatBool(value));
}
bool SaveManagement::SaveInt(std::string_view key, int value) {
    return SaveText(key, FormatInt(value));
}
bool SaveManagement::SaveFloat(std::string_view key, float value) {
    return SaveText(key, FormatFloat(value));
}
bool SaveManagement::SaveDate(std::string_view key, const SaveDateTime& value) {
    return SaveText(key, FormatRoundTrip(value));
}
bool SaveManagement::SaveString(std::string_view key, std::string_view value) {
    return SaveText(key, value);
}

bool SaveManagement::LoadBool(std::string_view key, bool defaultValue) {
    return LoadParsed(LoadText(key), defaultValue, ParseBool);
}
int SaveManagement::LoadInt(std::string_view key, int defaultValue) {
    return LoadParsed(LoadText(key), defaultValue, ParseInt);
}
float SaveManagement::LoadFloat(std::string_view key, float defaultValue) {
    return LoadParsed(LoadText(key), defaultValue, ParseFloat);
}
SaveDateTime SaveManagement::LoadDate(std::string_view key, const SaveDateTime& defaultValue) {
    return LoadParsed(LoadText(key), defaultValue, ParseDateTime);
}
std::string SaveManagement::LoadString(std::string_view key, std::string_view defaultValue) {
    // LoadText returns a value for any entry that exists, even one that deciphers to nothing, so
    // the default here covers only the case where no entry could be fetched.
    auto text = LoadText(key);
    return text ? *std::move(text) : std::string(defaultValue);
}

bool SaveManagement::HasKey(std::string_view key) {
    Configuration* state = Ready();
    if (state == nullptr)
        return false;
    std::string name = Encrypt(key);
    // An empty name means that enciphering failed, and it must not reach the store as a key.
    return !name.empty() && state->store->HasKey(name);
}

void SaveManagement::DeleteKey(std::string_view key) {
    Configuration* state = Ready();
    if (state == nullptr)
        return;
    std::string name = Encrypt(key);
    if (!name.empty())
        state->store->DeleteKey(name);
}

std::string SaveManagement::Encrypt(std::string_view text) {
    std::vector<std::uint8_t> cipher = Encrypt(engine::AsBytes(text));
    return cipher.empty() ? std::string() : engine::crypto::Base64Encode(cipher);
}

std::string SaveManagement::Decrypt(std::string_view base64) {
    std::vector<std::uint8_t> cipher;
    if (!engine::crypto::Base64Decode(base64, cipher))
        return {};
    std::vector<std::uint8_t> plain = Decrypt(std::span<const std::uint8_t>(cipher));
    // This is a view into plain, so plain has to stay alive and unchanged until the repaired copy
    // is made.
    std::string_view text(reinterpret_cast<const char*>(plain.data()), plain.size());
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return engine::ReplaceInvalidUtf8(text);
}

std::vector<std::uint8_t> SaveManagement::Encrypt(std::span<const std::uint8_t> data) {
    Configuration* state = Ready();
    if (state == nullptr)
        return {};
    return state->cipher->Encrypt(data);
}

std::vector<std::uint8_t> SaveManagement::Decrypt(std::span<const std::uint8_t> data) {
    Configuration* state = Ready();
    std::vector<std::uint8_t> plain;
    if (state != nullptr)
        state->cipher->Decrypt(data, plain);
    return plain;
}

std::vector<std::uint8_t> SaveManagement::LoopReverseXor(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The modulo pairs the last byte with the first. The bytes 0x01, 0x02 give 0x80 ^ 0x02 =
        // 0x82 and 0x40 ^ 0x01 = 0x41. Empty input skips the loop, so there is no modulo by zero.
        out[i] = static_cast<std::uint8_t>(ReverseByte(bytes[i]) ^ bytes[(i + 1) % bytes.size()]);
    }
    return out;
}

std::uint8_t SaveManagement::ReverseByte(std::uint8_t value) {
    std::uint8_t mirrored = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Bit n moves to bit 7 - n: 0x06 has bits 1 and 2 set, which become 0x40 and 0x20, giving
        // 0x60.
        if (value & (1u << bit))
            mirrored = static_cast<std::uint8_t>(mirrored | (0x80u >> bit));
    }
    return mirrored;
}

bool SaveManagement::SaveText(std::string_view key, std::string_view text) {
    Configuration* state = Ready();
    if (state == nullptr)
        return false;
    std::string name = Encrypt(key);
    std::string value = Encrypt(text);
    // Both parts are checked before the store is touched, so a failed encryption leaves an earlier
    // entry as it was.
    return !name.empty() && !value.empty() && state->store->SetString(name, value);
}

std::optional<std::string> SaveManagement::LoadText(std::string_view key) {
    Configuration* state = Ready();
    if (state == nullptr)
        return std::nullopt;
    std::string name = Encrypt(key);
    if (name.empty())
        return std::nullopt;
    auto stored = state->store->GetString(name);
    if (!stored)
        return std::nullopt;
    // Decrypt reports failure as the empty text, not as a missing value. The bool and number
    // parsers reject the empty text, which is how a damaged entry turns into the default.
    return Decrypt(*stored);
}

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/IPreferenceStore.h"
#include "game/frame/SaveDateTime.h"

// The game's typed key/value save store over the preference store. Names and values are both
// enciphered (AES-256-CBC, fixed IV, so a name always maps to the same entry) and kept as Base64.
// Main thread only; every operation goes to the preference store, nothing is cached.
//
// A typed load (bool, int, float, date) whose entry exists but does not decipher or parse yields the
// default it was given; LoadString yields the empty text then. Before Configure every save fails,
// every load yields its default and HasKey is false.
class SaveManagement {
public:
    // keyText and ivText are 32 and 16 ASCII characters from the settings file (a character outside
    // ASCII counts as "?"). False, leaving the store unconfigured, when either has another length.
    // The store must outlive the configuration.
    static bool Configure(engine::IPreferenceStore& store, std::string_view keyText, std::string_view ivText);
    static bool IsConfigured();

    // Each replaces any earlier entry of the key, whatever its type. False when nothing was stored.
    static bool SaveBool(std::string_view key, bool value);
    static bool SaveInt(std::string_view key, int value);
    static bool SaveFloat(std::string_view key, float value);
    static bool SaveDate(std::string_view key, const SaveDateTime& value);
    static bool SaveString(std::string_view key, std::string_view value);

    static bool LoadBool(std::string_view key, bool defaultValue);
    static int LoadInt(std::string_view key, int defaultValue);
    static float LoadFloat(std::string_view key, float defaultValue);
    static SaveDateTime LoadDate(std::string_view key, const SaveDateTime& defaultValue);
    static std::string LoadString(std::string_view key, std::string_view defaultValue);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);

    // Base64 of the ciphertext of the text's bytes; the empty text on failure.
    static std::string Encrypt(std::string_view text);
    // The deciphered text (malformed UTF-8 replaced, a leading byte-order mark dropped); the empty
    // text on failure.
    static std::string Decrypt(std::string_view base64);
    // The same cipher on bytes, without Base64; an empty array on failure.
    static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> data);
    static std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> data);

    // The key derivation: out[i] = ReverseByte(b[i]) XOR b[(i + 1) mod n].
    static std::vector<std::uint8_t> LoopReverseXor(std::span<const std::uint8_t> bytes);
    // Mirrors the bits of a byte (bit 0 becomes bit 7).
    static std::uint8_t ReverseByte(std::uint8_t value);

private:
    static bool SaveText(std::string_view key, std::string_view text);
    // The deciphered text of the key's entry; nothing when there is no entry.
    static std::optional<std::string> LoadText(std::string_view key);
};

/*
 * Makes a GUID from 16 random bytes, taken from OpenSSL or, if that fails, from a generator seeded
 * by clocks and a counter, then sets the fixed bits and writes it as hex.
 */
#include "engine/crypto/Guid.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>

namespace engine::crypto {
namespace {

// Used only when the system's random source fails; a GUID must still be unique, not secret.
void FallbackBytes(std::array<std::uint8_t, 16>& bytes) {
    // Sets apart calls that read the same clock values, on whichever thread they run.
    static std::atomic<std::uint64_t> counter{0};
    std::seed_seq seed{
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()),
        counter.fetch_add(1) + 1};
    std::mt19937_64 generator(seed);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(generator());
}

}  // namespace

std::string NewGuid() {
    std::array<std::uint8_t, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        ERR_clear_error();
        FallbackBytes(bytes);
    }
    // The high half of byte 6 becomes the version: 0xAB turns into 0x4B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 become 10, so its first digit is 8, 9, a or b.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 15]);
    }
    return text;
}

}  // namespace engine::crypto

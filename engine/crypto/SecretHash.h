#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine::crypto {

// PBKDF2 with HMAC-SHA-256 (RFC 8018), for keeping passwords and short codes only as slow salted
// hashes. Lower-case hex of keyBytes bytes; empty on failure (iterations < 1, keyBytes 0).
// Any thread, any phase; it takes time in proportion to the iterations.
std::string Pbkdf2Sha256Hex(std::string_view secret, std::span<const std::uint8_t> salt, int iterations,
                            std::size_t keyBytes = 32);

// Compares two texts in time that depends only on their lengths, so a stored hash cannot be guessed
// byte by byte from how long a refusal takes.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

// Fills out from the system's random source. False when it failed (out is then zeroed); there is no
// weaker fall-back, because the bytes become salts, tokens and codes.
bool RandomBytes(std::span<std::uint8_t> out);

}  // namespace engine::crypto

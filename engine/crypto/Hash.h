#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

// Lower-case hex without separators.
std::string HexEncode(std::span<const std::uint8_t> data);

// Lower-case hex digests.
std::string Md5Hex(std::span<const std::uint8_t> data);
std::string Md5Hex(std::string_view text);
std::string Sha256Hex(std::span<const std::uint8_t> data);
std::string Sha256Hex(std::string_view text);

// Standard Base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks).
std::string Base64Encode(std::span<const std::uint8_t> data);
// Empty optional-like result: returns false when the text is not valid Base64.
bool Base64Decode(std::string_view text, std::vector<std::uint8_t>& out);

}  // namespace engine::crypto

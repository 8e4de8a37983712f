#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// One code point of a UTF-8 text and where its bytes start and how many there are.
struct Utf8Char {
    char32_t codepoint = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// Decodes UTF-8. Each byte that does not start a valid, shortest-form sequence becomes one
// U+FFFD of length 1, so downloaded text never stops the decoder and offsets stay exact.
std::vector<Utf8Char> DecodeUtf8(std::string_view text);

// Appends the UTF-8 form of a code point; surrogates and values past U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t codepoint);

}  // namespace engine

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Reads one code point at pos and moves pos past it. On a malformed sequence it returns false and
// moves pos past the longest prefix that could have started a valid one, so each fault counts once.
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& codePoint);

// Appends the UTF-8 form of a code point; surrogates and values past U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// The text with each malformed sequence replaced by U+FFFD, as a lenient UTF-8 reader yields it.
std::string ReplaceInvalidUtf8(std::string_view text);

// One byte per UTF-16 unit, as an ASCII encoder gives: characters outside ASCII (and malformed
// sequences) become the replacement byte, a character beyond the BMP becomes two.
std::string Utf8ToAscii(std::string_view text, char replacement = '?');

}  // namespace engine

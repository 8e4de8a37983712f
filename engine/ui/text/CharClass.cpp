#include "engine/ui/text/CharClass.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine::ui {

namespace {

constexpr std::array<std::pair<char32_t, char32_t>, 14> kWideRanges{{
    {0x1100, 0x115F},    // Hangul leading jamo
    {0x2E80, 0x303E},    // CJK radicals, ideographic description, CJK symbols and punctuation
    {0x3041, 0x33FF},    // kana, bopomofo, Hangul compatibility jamo, CJK compatibility
    {0x3400, 0x4DBF},    // CJK extension A
    {0x4E00, 0x9FFF},    // CJK unified ideographs
    {0xA000, 0xA4CF},    // Yi
    {0xAC00, 0xD7A3},    // Hangul syllables
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0xFE10, 0xFE19},    // vertical forms
    {0xFE30, 0xFE6F},    // CJK compatibility and small forms
    {0xFF00, 0xFF60},    // fullwidth forms
    {0xFFE0, 0xFFE6},    // fullwidth signs
    {0x20000, 0x2FFFD},  // CJK extensions B and later
    {0x30000, 0x3FFFD},
}};

// Closing brackets, stops and small kana-like marks that must follow what they close.
constexpr char32_t kNoBreakBefore[] = {
    U'!',   U')',   U',',   U'.',   U':',   U';',   U'?',   U']',   U'}',   0x00BB, 0x2019,
    0x201D, 0x2026, 0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017,
    0x3019, 0x301B, 0x309D, 0x309E, 0x30FB, 0x30FC, 0x30FD, 0x30FE, 0xFF01, 0xFF09, 0xFF0C,
    0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF60, 0xFF63,
};

// Opening brackets and quotation marks that must precede what they open.
constexpr char32_t kNoBreakAfter[] = {
    U'(',   U'[',   U'{',   0x00AB, 0x2018, 0x201C, 0x3008, 0x300A, 0x300C, 0x300E,
    0x3010, 0x3014, 0x3016, 0x3018, 0x301A, 0xFF08, 0xFF3B, 0xFF5B, 0xFF5F, 0xFF62,
};

template <std::size_t N>
bool Contains(const char32_t (&list)[N], char32_t c) {
    return std::find(std::begin(list), std::end(list), c) != std::end(list);
}

}  // namespace

bool IsWideCharacter(char32_t c) {
    if (c < 0x1100)
        return false;
    return std::any_of(kWideRanges.begin(), kWideRanges.end(),
                       [c](const auto& range) { return c >= range.first && c <= range.second; });
}

bool IsNoBreakBefore(char32_t c) {
    return Contains(kNoBreakBefore, c);
}

bool IsNoBreakAfter(char32_t c) {
    return Contains(kNoBreakAfter, c);
}

bool CanBreakBetween(char32_t before, char32_t after) {
    if (!IsWideCharacter(before) && !IsWideCharacter(after))
        return false;
    return !IsNoBreakBefore(after) && !IsNoBreakAfter(before);
}

}  // namespace engine::ui

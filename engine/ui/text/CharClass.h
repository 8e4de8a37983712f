#pragma once

namespace engine::ui {

// East Asian wide and fullwidth characters: CJK ideographs, kana, Hangul, fullwidth forms and
// CJK punctuation. They take a full em in a fixed-pitch face and may break lines anywhere.
bool IsWideCharacter(char32_t c);

// Spaces that separate words: a line may break after them and they hang at a wrapped line's end.
constexpr bool IsBreakingSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Characters laid out with no ink and no quad: breaking spaces, line breaks and other controls.
constexpr bool IsInvisibleLayoutChar(char32_t c) {
    return c < 0x20 || c == 0x7F || c == U' ';
}

// Punctuation that must not start a line (it stays with the character before it).
bool IsNoBreakBefore(char32_t c);

// Punctuation that must not end a line (it stays with the character after it).
bool IsNoBreakAfter(char32_t c);

// Whether a line may break between two adjacent visible characters (no spaces between them):
// around wide characters, unless punctuation rules keep the pair together.
bool CanBreakBetween(char32_t before, char32_t after);

}  // namespace engine::ui

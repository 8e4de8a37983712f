/*
 * Computes a font from arithmetic alone: metrics follow from the pixel size and character class,
 * and a bitmap is a solid box of the size Glyph reports. Kerning is the one thing a caller can
 * set.
 */
#include "engine/ui/text/FixedAdvanceFont.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/text/CharClass.h"

namespace engine::ui {

namespace {

int Ascender(int pixelSize) {
    // Size 16 gives 12.8, rounded to 13, which makes the descender -3.
    return static_cast<int>(std::lround(pixelSize * 0.8));
}

bool HasInk(char32_t c) {
    return !IsInvisibleLayoutChar(c);
}

}  // namespace

FontMetrics FixedAdvanceFont::Metrics(int pixelSize, FontStyle) {
    const float ascender = static_cast<float>(Ascender(pixelSize));
    return {ascender, ascender - static_cast<float>(pixelSize), static_cast<float>(pixelSize)};
}

bool FixedAdvanceFont::HasGlyph(char32_t codepoint) {
    return codepoint <= 0x10FFFF;
}

GlyphMetrics FixedAdvanceFont::Glyph(char32_t codepoint, int pixelSize, FontStyle style) {
    GlyphMetrics m;
    const bool control = codepoint < 0x20 || codepoint == 0x7F;
    if (control)
        return m;
    m.advance = IsWideCharacter(codepoint) ? static_cast<float>(pixelSize) : pixelSize * 0.5f;
    // A space returns here with its advance but a zero-sized box, so it rasterises to an empty
    // bitmap.
    if (!HasInk(codepoint))
        return m;
    m.bearingY = Ascender(pixelSize);
    // At size 15 a narrow glyph advances 7.5 and its box rounds to 8, or 9 in bold.
    m.width = std::max(1, static_cast<int>(std::lround(m.advance))) + (IsBold(style) ? 1 : 0);
    m.height = pixelSize;
    return m;
}

float FixedAdvanceFont::Kerning(char32_t left, char32_t right, int pixelSize, FontStyle) {
    // The pair is ordered: a value set for (A, V) doesn't apply to (V, A).
    const auto it = kerning_.find({left, right});
    return it == kerning_.end() ? 0.0f : it->second * static_cast<float>(pixelSize);
}

GlyphBitmap FixedAdvanceFont::Rasterise(char32_t codepoint, int pixelSize, FontStyle style) {
    ++rasteriseCount_;
    const GlyphMetrics m = Glyph(codepoint, pixelSize, style);
    GlyphBitmap bitmap{m.width, m.height, m.bearingX, m.bearingY, {}};
    bitmap.coverage.assign(static_cast<std::size_t>(m.width) * m.height, 255);
    return bitmap;
}

void FixedAdvanceFont::SetKerning(char32_t left, char32_t right, float emFraction) {
    kerning_[{left, right}] = emFraction;
}

}  // namespace engine::ui

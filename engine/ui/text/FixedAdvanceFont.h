#pragma once

#include <map>
#include <utility>

#include "engine/ui/text/Font.h"

namespace engine::ui {

// A deterministic face for tests and headless runs, no files needed. At pixel size S:
// ascender round(0.8 S), descender ascender - S, line height S; wide characters advance S,
// every other one S / 2; controls advance 0. Each glyph with ink is a filled box from the pen
// to its advance (rounded) and from the ascender to the descender; a space has no ink. Bold is
// synthetic: the box is one pixel wider, the advance unchanged. Italic looks like regular.
class FixedAdvanceFont final : public IFont {
public:
    FontMetrics Metrics(int pixelSize, FontStyle style) override;
    bool HasGlyph(char32_t codepoint) override;
    GlyphMetrics Glyph(char32_t codepoint, int pixelSize, FontStyle style) override;
    float Kerning(char32_t left, char32_t right, int pixelSize, FontStyle style) override;
    GlyphBitmap Rasterise(char32_t codepoint, int pixelSize, FontStyle style) override;

    // Kerning of a pair as a fraction of the pixel size (negative pulls the pair together).
    void SetKerning(char32_t left, char32_t right, float emFraction);
    // How many glyphs were rasterised, so tests can see the atlas caching them.
    int RasteriseCount() const { return rasteriseCount_; }

private:
    std::map<std::pair<char32_t, char32_t>, float> kerning_;
    int rasteriseCount_ = 0;
};

}  // namespace engine::ui

#pragma once

#include <cstdint>
#include <vector>

namespace engine::ui {

enum class FontStyle : std::uint8_t { Normal = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

constexpr FontStyle operator|(FontStyle a, FontStyle b) {
    return static_cast<FontStyle>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool IsBold(FontStyle s) {
    return (static_cast<std::uint8_t>(s) & 1) != 0;
}
constexpr bool IsItalic(FontStyle s) {
    return (static_cast<std::uint8_t>(s) & 2) != 0;
}
constexpr FontStyle MakeFontStyle(bool bold, bool italic) {
    return static_cast<FontStyle>((bold ? 1 : 0) | (italic ? 2 : 0));
}

// Vertical metrics of a face at one pixel size, in pixels, y up from the baseline.
struct FontMetrics {
    float ascender = 0;    // top of the line box above the baseline
    float descender = 0;   // bottom of the line box, negative below the baseline
    float lineHeight = 0;  // baseline-to-baseline distance of single-spaced lines
};

// Horizontal advance and the ink box of one glyph at one pixel size, in pixels.
struct GlyphMetrics {
    float advance = 0;
    int bearingX = 0;  // left edge of the ink right of the pen
    int bearingY = 0;  // top edge of the ink above the baseline
    int width = 0;
    int height = 0;
};

// 8-bit coverage, rows top to bottom. Its bearings place it against the pen and the baseline;
// a rasteriser may give a box a little off the metrics (antialiasing, synthetic styles).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int bearingX = 0;
    int bearingY = 0;
    std::vector<std::uint8_t> coverage;

    bool Empty() const { return width <= 0 || height <= 0; }
};

// A typeface the text generator measures and the glyph atlas rasterises. Sizes are whole
// pixels (1 or more). Used on the main thread only; calls may change internal caches.
class IFont {
public:
    IFont();
    virtual ~IFont() = default;
    IFont(const IFont&) = delete;
    IFont& operator=(const IFont&) = delete;

    // Unique for the life of the program, never reused; the atlas keys its glyphs with it.
    std::uint32_t Id() const { return id_; }

    virtual FontMetrics Metrics(int pixelSize, FontStyle style) = 0;
    virtual bool HasGlyph(char32_t codepoint) = 0;
    // Missing glyphs give the face's fallback glyph (usually an empty box), never an error.
    virtual GlyphMetrics Glyph(char32_t codepoint, int pixelSize, FontStyle style) = 0;
    // Extra advance between a pair, in pixels, added after the left glyph's advance.
    virtual float Kerning(char32_t left, char32_t right, int pixelSize, FontStyle style);
    virtual GlyphBitmap Rasterise(char32_t codepoint, int pixelSize, FontStyle style) = 0;

private:
    std::uint32_t id_;
};

}  // namespace engine::ui

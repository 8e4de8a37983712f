#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/RichText.h"
#include "engine/ui/text/TextSettings.h"

namespace engine::ui {

// A character placed on a line. x is its pen position in the widget's space.
struct LaidOutChar {
    char32_t codepoint = 0;
    std::uint32_t sourceOffset = 0;
    float size = 0;     // widget units
    int pixelSize = 0;  // the size its glyph is measured and rasterised at
    float unitsPerPixel = 1;
    FontStyle style = FontStyle::Normal;
    Color color;
    float advance = 0;  // widget units
    float x = 0;
    int line = 0;
};

struct TextLineInfo {
    int firstChar = 0;  // index into the characters
    int charCount = 0;  // including a line feed that ends the line
    float x = 0;        // left edge after alignment
    float width = 0;    // to the end of its last character with ink; trailing spaces hang outside
    float baseline = 0;
    float ascent = 0;     // line box above the baseline
    float descent = 0;    // line box below the baseline, positive
    bool visible = true;  // false when truncated by the rectangle's height
};

// Lines and pen positions of a text, without glyph quads.
struct TextLayout {
    std::vector<LaidOutChar> chars;
    std::vector<TextLineInfo> lines;
    int fontSize = 0;      // base size after best fit
    float width = 0;       // widest visible line
    float height = 0;      // from the top of the first visible line to the bottom of the last
    bool fitsRect = true;  // every line shown and none wider than the rectangle
};

// Breaks styled characters into lines and places them in settings.rect at base size fontSize
// (tag sizes scaled by tagScale). Breaks at line feeds; with Wrap also after spaces, around
// wide characters (keeping closing punctuation with what precedes it and opening punctuation
// with what follows), and inside a word only when the word alone is wider than the line.
// Measures through the atlas's metrics cache; rasterises nothing.
TextLayout LayOutText(const std::vector<StyledChar>& text, const TextGenerationSettings& settings,
                      int fontSize, float tagScale, IFont& font, GlyphAtlas& atlas);

}  // namespace engine::ui

#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/UIVertex.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/TextSettings.h"

namespace engine::ui {

// Where a displayed character (markup removed) ended up.
struct TextCharInfo {
    char32_t codepoint = 0;
    std::uint32_t sourceOffset = 0;  // byte offset in the source text
    int line = 0;
    float x = 0;        // pen position: its left edge in the widget's space
    float advance = 0;  // so x + advance is where a caret after it stands
    float size = 0;     // font size in widget units
    int quad = -1;      // index of its quad (vertices 4 × quad … 4 × quad + 3); -1 when it has none
};

struct TextGenerationResult {
    // One quad per visible character on a visible line, in text order: top-left, top-right,
    // bottom-right, bottom-left. Spaces, tabs, line feeds and other controls have none; a
    // glyph without ink (such as U+3000) gets a zero-area quad so quads still follow characters.
    UIQuadStream vertices;
    std::vector<TextCharInfo> characters;
    std::vector<TextLineInfo> lines;
    int fontSize = 0;  // the size used (after best fit)
    float width = 0;   // widest visible line
    float height = 0;  // visible lines, top of the first to bottom of the last
    // The atlas's UvGeneration when these vertices were made; lay out again when it moves on.
    std::uint64_t uvGeneration = 0;
};

// Lays out text with one font into glyph quads drawn from one atlas. Main thread; call in the
// layout-rebuild phase (or any phase before drawing). Holds references: the font and the
// atlas must outlive it.
class TextGenerator {
public:
    TextGenerator(IFont& font, GlyphAtlas& atlas) : font_(font), atlas_(atlas) {}

    TextGenerationResult Generate(std::string_view text, const TextGenerationSettings& settings);

    // The width of the text laid out without wrapping (line feeds still break), at fontSize.
    float PreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    // The height of all lines, wrapped to the rectangle's width when wrapping, at fontSize.
    float PreferredHeight(std::string_view text, const TextGenerationSettings& settings);

    // Lines and pen positions only, for a caller that needs no quads.
    TextLayout Measure(std::string_view text, const TextGenerationSettings& settings);

    IFont& Font() const { return font_; }
    GlyphAtlas& Atlas() const { return atlas_; }

private:
    TextLayout LayOutFitted(const std::vector<StyledChar>& chars, const TextGenerationSettings& settings);

    IFont& font_;
    GlyphAtlas& atlas_;
};

}  // namespace engine::ui

/*
 * Turns text and settings into textured quads, one for each drawable character. Generate and the
 * two preferred-size queries go through Measure, which parses the markup and has LayOutFitted
 * place the characters, once at a fixed size or repeatedly while searching for the best one.
 * Generate then goes over the placed characters twice, first to pack their glyphs into the shared
 * atlas and then to read coordinates and write vertices.
 */
#include "engine/ui/text/TextGenerator.h"

#include <algorithm>

#include "engine/ui/text/CharClass.h"

namespace engine::ui {

namespace {

// The layout counts only visible lines in its width and height, so truncation has to be off for a
// preferred size to cover the whole text.
TextGenerationSettings Unfitted(const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    s.bestFit = false;
    s.verticalOverflow = VerticalOverflow::Overflow;
    return s;
}

}  // namespace

TextLayout TextGenerator::LayOutFitted(const std::vector<StyledChar>& chars,
                                       const TextGenerationSettings& settings) {
    if (!settings.bestFit)
        return LayOutText(chars, settings, settings.fontSize, 1.0f, font_, atlas_);
    // Tag sizes scale by size / base: with fontSize 14 and a trial size of 28, a tag size of 20 is
    // laid out at 40. Clamping to at least 1 also keeps the division valid.
    const int base = std::clamp(settings.fontSize, 1, kMaxRichTextSize);
    const int low = std::clamp(settings.bestFitMinSize, 1, kMaxRichTextSize);
    const int high = std::clamp(settings.bestFitMaxSize, low, kMaxRichTextSize);
    auto layOut = [&](int size) {
        return LayOutText(chars, settings, size, static_cast<float>(size) / static_cast<float>(base), font_,
                          atlas_);
    };
    // Larger sizes need more room, so the largest size that fits is found by halving.
    TextLayout best = layOut(high);
    if (best.fitsRect)
        return best;
    int fitting = low;
    int tooLarge = high;
    // tooLarge has always failed the test, while fitting has passed it or is still low. With 10 to
    // 40 and 22 the largest that fits, the trials are 25, 17, 21, 23 and 22. If nothing fits, low
    // is used anyway.
    while (tooLarge - fitting > 1) {
        const int middle = fitting + (tooLarge - fitting) / 2;
        (layOut(middle).fitsRect ? fitting : tooLarge) = middle;
    }
    return layOut(fitting);
}

TextLayout TextGenerator::Measure(std::string_view text, const TextGenerationSettings& settings) {
    return LayOutFitted(ParseRichText(text, settings.richText), settings);
}

float TextGenerator::PreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings s = Unfitted(settings);
    s.horizontalOverflow = HorizontalOverflow::Overflow;
    return Measure(text, s).width;
}

float TextGenerator::PreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    return Measure(text, Unfitted(settings)).height;
}

TextGenerationResult TextGenerator::Generate(std::string_view text, const TextGenerationSettings& settings) {
    const TextLayout layout = Measure(text, settings);
    TextGenerationResult result;
    result.fontSize = layout.fontSize;
    result.width = layout.width;
    result.height = layout.height;
    result.lines = layout.lines;
    result.characters.reserve(layout.chars.size());

    // Every glyph is packed before any texture coordinate is read: packing may grow a page,
    // which moves the coordinates of glyphs packed earlier.
    std::vector<const AtlasGlyph*> glyphs;
    for (const LaidOutChar& c : layout.chars) {
        TextCharInfo info{c.codepoint, c.sourceOffset, c.line, c.x, c.advance, c.size, -1};
        if (!IsInvisibleLayoutChar(c.codepoint) && layout.lines[c.line].visible) {
            // The quad number is the glyph's index before it is pushed, so it serves both as an
            // index into glyphs and as the position of its four vertices.
            info.quad = static_cast<int>(glyphs.size());
            glyphs.push_back(&atlas_.Glyph(font_, c.codepoint, c.pixelSize, c.style));
        }
        result.characters.push_back(info);
    }

    result.vertices.reserve(glyphs.size() * 4);
    for (std::size_t i = 0; i < layout.chars.size(); ++i) {
        const int quad = result.characters[i].quad;
        if (quad < 0)
            continue;
        const LaidOutChar& c = layout.chars[i];
        const AtlasGlyph& glyph = *glyphs[quad];
        const float baseline = layout.lines[c.line].baseline;
        const float left = c.x + static_cast<float>(glyph.bearingX) * c.unitsPerPixel;
        // The y axis points up, so the bitmap's height is subtracted from the top. With baseline
        // 100, bearingY 20, height 24 and 0.5 units per pixel, the quad runs from 110 down to 98.
        const float top = baseline + static_cast<float>(glyph.bearingY) * c.unitsPerPixel;
        const float right = left + static_cast<float>(glyph.width) * c.unitsPerPixel;
        const float bottom = top - static_cast<float>(glyph.height) * c.unitsPerPixel;
        const AtlasUv uv = atlas_.Uv(glyph);
        const std::int32_t page = std::max(0, glyph.page);
        auto vertex = [&](float x, float y, float u, float v) {
            return UIVertex{{x, y, 0}, c.color, {u, v}, {}, page};
        };
        result.vertices.push_back(vertex(left, top, uv.topLeft.x, uv.topLeft.y));
        result.vertices.push_back(vertex(right, top, uv.bottomRight.x, uv.topLeft.y));
        result.vertices.push_back(vertex(right, bottom, uv.bottomRight.x, uv.bottomRight.y));
        result.vertices.push_back(vertex(left, bottom, uv.topLeft.x, uv.bottomRight.y));
    }
    // Read after the last glyph is packed, so that a page grown during this call is already
    // counted.
    result.uvGeneration = atlas_.UvGeneration();
    return result;
}

}  // namespace engine::ui

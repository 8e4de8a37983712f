/*
 * Parses the fuzzer's text both with and without rich text tags, lays it out with random widget
 * settings and checks the result against the parsed characters. The parsed lists are the
 * reference: layout must keep each character in order, put it on a line and number the drawn quads
 * without gaps. The settings are taken from the end of the input first, and what remains is the
 * text. The font and the glyph atlas live on between inputs, while the generator is made anew for
 * each one.
 */
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Utf8.h"
#include "engine/ui/text/FixedAdvanceFont.h"
#include "engine/ui/text/RichText.h"
#include "engine/ui/text/TextGenerator.h"
#include "fuzz/FuzzContract.h"

using namespace engine::ui;
using engine::fuzz::Require;

namespace {

// The text's input ends with the widget's settings, so the fuzzer explores both; the text comes first so
// that a plain text file is a good seed.
TextGenerationSettings ReadSettings(FuzzedDataProvider& in) {
    TextGenerationSettings s;
    // The position may be negative and the width or height zero, so layout also has to cope with a
    // rectangle that has no room.
    s.rect = {static_cast<float>(in.ConsumeIntegralInRange(-50, 50)),
              static_cast<float>(in.ConsumeIntegralInRange(-50, 50)),
              static_cast<float>(in.ConsumeIntegralInRange(0, 1200)),
              static_cast<float>(in.ConsumeIntegralInRange(0, 600))};
    s.fontSize = in.ConsumeIntegralInRange(1, 64);
    s.fontStyle =
        in.PickValueInArray({FontStyle::Normal, FontStyle::Bold, FontStyle::Italic, FontStyle::BoldItalic});
    s.horizontalAlignment = in.PickValueInArray(
        {HorizontalAlignment::Left, HorizontalAlignment::Center, HorizontalAlignment::Right});
    s.verticalAlignment =
        in.PickValueInArray({VerticalAlignment::Top, VerticalAlignment::Middle, VerticalAlignment::Bottom});
    s.horizontalOverflow = in.PickValueInArray({HorizontalOverflow::Wrap, HorizontalOverflow::Overflow});
    s.verticalOverflow = in.PickValueInArray({VerticalOverflow::Truncate, VerticalOverflow::Overflow});
    // Steps of a half from -1 to 3, so lines may also coincide or run upwards.
    s.lineSpacing = static_cast<float>(in.ConsumeIntegralInRange(-2, 6)) * 0.5f;
    s.characterSpacing = static_cast<float>(in.ConsumeIntegralInRange(-10, 10));
    s.richText = in.ConsumeBool();
    s.bestFit = in.ConsumeBool();
    // The two sizes are drawn independently, so the smallest may be above the largest; CheckLayout
    // allows for that.
    s.bestFitMinSize = in.ConsumeIntegralInRange(0, 40);
    s.bestFitMaxSize = in.ConsumeIntegralInRange(0, 80);
    s.pixelsPerUnit = in.PickValueInArray({1.0f, 0.5f, 2.0f, 3.0f});
    return s;
}

std::size_t CodePointCount(std::string_view text) {
    std::size_t count = 0;
    char32_t ignored = 0;
    // The decoder moves pos forward, which is what ends the loop.
    for (std::size_t pos = 0; pos < text.size(); ++count)
        engine::DecodeUtf8(text, pos, ignored);
    return count;
}

// Checks one parse result against its source text, with stricter rules when tags were not read.
void CheckParse(const std::vector<StyledChar>& chars, std::string_view text, bool richText) {
    for (std::size_t i = 0; i < chars.size(); ++i) {
        Require(chars[i].sourceOffset < text.size(), "offsets point into the source");
        // Offsets must strictly rise, so no place in the source is shown twice; gaps are allowed,
        // as tags take up source bytes without being shown.
        Require(i == 0 || chars[i].sourceOffset > chars[i - 1].sourceOffset, "offsets follow the source");
        Require(chars[i].size >= 0 && chars[i].size <= kMaxRichTextSize, "tag sizes keep to their range");
    }
    if (!richText) {
        // With rich text off a tag is ordinary text, so "<b>" counts as three characters.
        Require(chars.size() == CodePointCount(text), "plain text shows every character");
        for (const StyledChar& c : chars)
            Require(c.size == 0 && !c.color && !c.bold && !c.italic, "plain text carries no style");
    }
}

bool SameCharacters(const std::vector<StyledChar>& a, const std::vector<StyledChar>& b) {
    // Given both end iterators, std::equal also fails on lists of different length. Styles are
    // left out of the comparison.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const StyledChar& x, const StyledChar& y) {
        return x.codepoint == y.codepoint && x.sourceOffset == y.sourceOffset;
    });
}

// Takes the characters parsed with the same rich text setting as the layout; the other list could
// differ in length and fail the first check.
void CheckLayout(const TextGenerationResult& result, const std::vector<StyledChar>& chars,
                 const TextGenerationSettings& settings) {
    Require(result.characters.size() == chars.size(), "every displayed character is laid out");
    Require(result.fontSize >= 1 && result.fontSize <= kMaxRichTextSize, "the used size keeps to its range");
    if (settings.bestFit) {
        // The bound is the larger of the two sizes and never below 1: a minimum of 40 with a
        // maximum of 0 allows 40, and two zeros allow 1.
        Require(result.fontSize <= std::max(settings.bestFitMaxSize, std::max(settings.bestFitMinSize, 1)),
                "best fit stays at or below its largest size");
    }
    Require(std::isfinite(result.width) && result.width >= 0, "the width is a length");
    Require(std::isfinite(result.height) && result.height >= 0, "the height is a length");

    int nextLineStart = 0;
    for (const TextLineInfo& line : result.lines) {
        // Each line starts where the one before ended. Lines of 3, 0 and 2 characters must start
        // at 0, 3 and 3, and together hold 5.
        Require(line.firstChar == nextLineStart && line.charCount >= 0, "lines follow each other");
        nextLineStart += line.charCount;
    }
    Require(nextLineStart == static_cast<int>(chars.size()), "lines hold every character");

    int quads = 0;
    for (std::size_t i = 0; i < result.characters.size(); ++i) {
        const TextCharInfo& c = result.characters[i];
        Require(c.codepoint == chars[i].codepoint && c.sourceOffset == chars[i].sourceOffset,
                "laid-out characters are the parsed ones, in order");
        // Also guards the lookup of the character's line further down.
        Require(c.line >= 0 && c.line < static_cast<int>(result.lines.size()), "each character is on a line");
        Require(std::isfinite(c.x) && std::isfinite(c.advance), "pen positions are finite");
        // A negative quad marks a character that draws nothing; it takes no number, so the quads
        // that are drawn count 0, 1, 2 in character order.
        if (c.quad < 0)
            continue;
        Require(c.quad == quads++, "quads follow the characters");
        Require(result.lines[c.line].visible, "no quad on a hidden line");
    }
    Require(result.vertices.size() == static_cast<std::size_t>(quads) * 4, "four vertices per quad");
    for (const UIVertex& v : result.vertices)
        Require(std::isfinite(v.position.x) && std::isfinite(v.position.y), "vertices are finite");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const TextGenerationSettings settings = ReadSettings(in);
    const std::string text = in.ConsumeRemainingBytesAsString();

    // Both readings are made whatever the settings say: they are compared with each other, and the
    // one that matches the setting is the reference for the layout.
    const std::vector<StyledChar> rich = ParseRichText(text, true);
    const std::vector<StyledChar> plain = ParseRichText(text, false);
    CheckParse(rich, text, true);
    CheckParse(plain, text, false);
    if (text.find('<') == std::string::npos)
        Require(SameCharacters(rich, plain), "text without tags reads the same either way");

    // One atlas for all inputs, as a game keeps one: filling fresh pages for every input would take most of
    // the time. Layout reads only glyph metrics, so what earlier inputs left in it changes no result here.
    static FixedAdvanceFont font;
    static GlyphAtlas atlas;
    // Tested between inputs, so the pages cannot pile up over a long run, though a single input
    // may still go past four.
    if (atlas.PageCount() > 4)
        atlas.Clear();
    TextGenerator generator(font, atlas);
    const TextGenerationResult result = generator.Generate(text, settings);
    CheckLayout(result, settings.richText ? rich : plain, settings);

    // The preferred sizes are asked for with the same text and settings, after the layout has been
    // checked.
    const float preferredWidth = generator.PreferredWidth(text, settings);
    const float preferredHeight = generator.PreferredHeight(text, settings);
    Require(std::isfinite(preferredWidth) && preferredWidth >= 0, "the preferred width is a length");
    Require(std::isfinite(preferredHeight) && preferredHeight >= 0, "the preferred height is a length");
    return 0;
}

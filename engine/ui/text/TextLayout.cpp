/*
 * Places styled characters on lines inside a rectangle. LayOutText first measures each character,
 * then GapsBefore works out spacing and kerning, BreakLines cuts the sequence into ranges, and
 * PlaceOnLine sets pen positions within each range. Baselines are stacked downwards from a
 * provisional top at 0, and only when the extent of the visible block is known are lines and
 * characters shifted to their aligned position. The steps share one character array and a gap
 * array with matching indices, so neither may be reordered or shortened in between.
 */
#include "engine/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ui/text/CharClass.h"

namespace engine::ui {

namespace {

// In widget units. It absorbs float rounding in summed advances, so a line exactly as wide as the
// rectangle neither wraps nor counts as too large.
constexpr float kFitTolerance = 0.001f;

// Controls other than line feeds and tabs take no room and do not break lines.
bool IsControl(char32_t c) {
    // A line feed passes this test too, so code that treats it specially has to check for it
    // separately.
    return (c < 0x20 && c != U'\t') || c == 0x7F;
}

// A NaN or infinity added to the pen would spread to the positions after it, so the fallback takes
// its place.
float Finite(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Font metrics are asked for per distinct pixel size and style; texts use only a few.
class MetricsCache {
public:
    explicit MetricsCache(IFont& font) : font_(font) {}
    // The returned reference holds only until the next call, since adding an entry may reallocate
    // the vector.
    const FontMetrics& Get(int pixelSize, FontStyle style) {
        for (const auto& [key, metrics] : entries_) {
            if (key.first == pixelSize && key.second == style)
                return metrics;
        }
        entries_.push_back({{pixelSize, style}, font_.Metrics(pixelSize, style)});
        return entries_.back().second;
    }

private:
    IFont& font_;
    std::vector<std::pair<std::pair<int, FontStyle>, FontMetrics>> entries_;
};

struct LineRange {
    int begin = 0, end = 0;
};

// Extra advance before each character when it follows another on the same line.
std::vector<float> GapsBefore(const std::vector<LaidOutChar>& chars, float characterSpacing, IFont& font) {
    std::vector<float> gaps(chars.size(), 0.0f);
    int prev = -1;
    for (int i = 0; i < static_cast<int>(chars.size()); ++i) {
        const LaidOutChar& c = chars[i];
        // Other controls leave prev alone, so the characters on either side of one are still
        // kerned as neighbours. A line feed resets it.
        if (IsControl(c.codepoint)) {
            if (c.codepoint == U'\n')
                prev = -1;
            continue;
        }
        float gap = characterSpacing;
        // Kerning is looked up for a single size and style, so a pair that differs in either gets
        // the character spacing alone.
        if (prev >= 0 && chars[prev].pixelSize == c.pixelSize && chars[prev].style == c.style) {
            gap += Finite(font.Kerning(chars[prev].codepoint, c.codepoint, c.pixelSize, c.style), 0) *
                   c.unitsPerPixel;
        }
        // Wrapping is not known yet, so a character that ends up first on its line has a gap here
        // as well; the code that places it must skip that gap.
        gaps[i] = gap;
        prev = i;
    }
    return gaps;
}

// Fills lines greedily. breakAt is the index at which the next line would start, or -1 when the
// current line offers no break. With width 30 and advances of 10, "ab cde" reaches 40 at 'c', so
// it is cut at 3 into "ab " and "cde".
std::vector<LineRange> BreakLines(const std::vector<LaidOutChar>& chars, const std::vector<float>& gaps,
                                  bool wrap, float width) {
    std::vector<LineRange> lines;
    const int n = static_cast<int>(chars.size());
    int lineStart = 0;
    float pen = 0;
    bool hasInk = false;
    int breakAt = -1;
    int prev = -1;
    auto startLine = [&](int begin) {
        lineStart = begin;
        pen = 0;
        hasInk = false;
        breakAt = -1;
        prev = -1;
    };
    for (int i = 0; i < n; ++i) {
        const LaidOutChar& c = chars[i];
        if (c.codepoint == U'\n') {
            lines.push_back({lineStart, i + 1});
            startLine(i + 1);
            continue;
        }
        if (IsControl(c.codepoint))
            continue;
        const float start = prev >= 0 ? pen + gaps[i] : pen;
        // Spaces move the pen but never cause a wrap, so they may hang past the edge, and the next
        // line can start right after them.
        if (IsBreakingSpace(c.codepoint)) {
            pen = start + c.advance;
            breakAt = i + 1;
            prev = i;
            continue;
        }
        if (prev >= 0 && hasInk && CanBreakBetween(chars[prev].codepoint, c.codepoint))
            breakAt = i;
        // hasInk guarantees that the line already holds a character before i, so the cut lies
        // beyond lineStart. Without it, a single character wider than the rectangle would be cut
        // at its own index forever.
        if (wrap && hasInk && start + c.advance > width + kFitTolerance) {
            // A word that has the line to itself and still does not fit breaks where it overflows.
            const int cut = breakAt > lineStart ? breakAt : i;
            lines.push_back({lineStart, cut});
            startLine(cut);
            // The loop's increment brings i back to cut, so characters carried over to the new
            // line are measured again from pen 0.
            i = cut - 1;
            continue;
        }
        pen = start + c.advance;
        hasInk = true;
        prev = i;
    }
    // Text ending in a line feed gets a last, empty range: "a" and a line feed give {0, 2} and {2,
    // 2}. Empty text gives no lines.
    if (n > 0)
        lines.push_back({lineStart, n});
    return lines;
}

// Sets each character's x relative to its line's start and returns the line's width.
float PlaceOnLine(std::vector<LaidOutChar>& chars, const std::vector<float>& gaps, LineRange range) {
    float pen = 0;
    float inkEnd = 0;
    bool first = true;
    for (int i = range.begin; i < range.end; ++i) {
        LaidOutChar& c = chars[i];
        if (IsControl(c.codepoint)) {
            c.x = pen;
            continue;
        }
        if (!first)
            pen += gaps[i];
        first = false;
        c.x = pen;
        pen += c.advance;
        // Trailing spaces advance the pen but not the returned width, so they do not disturb
        // centre or right alignment. "ab " with advances of 10 returns 20.
        if (!IsBreakingSpace(c.codepoint))
            inkEnd = pen;
    }
    return inkEnd;
}

}  // namespace

TextLayout LayOutText(const std::vector<StyledChar>& text, const TextGenerationSettings& settings,
                      int fontSize, float tagScale, IFont& font, GlyphAtlas& atlas) {
    TextLayout layout;
    layout.fontSize = std::clamp(fontSize, 1, kMaxRichTextSize);
    const float pixelsPerUnit = Finite(settings.pixelsPerUnit, 1) > 0 ? settings.pixelsPerUnit : 1.0f;
    const float lineSpacing = Finite(settings.lineSpacing, 1);
    const float characterSpacing = Finite(settings.characterSpacing, 0);
    const Rect rect{Finite(settings.rect.x, 0), Finite(settings.rect.y, 0), Finite(settings.rect.width, 0),
                    Finite(settings.rect.height, 0)};
    MetricsCache metrics(font);

    layout.chars.reserve(text.size());
    for (const StyledChar& s : text) {
        LaidOutChar c;
        c.codepoint = s.codepoint;
        c.sourceOffset = s.sourceOffset;
        c.size = s.size > 0 ? static_cast<float>(s.size) * tagScale : static_cast<float>(layout.fontSize);
        const float pixels = std::clamp(c.size * pixelsPerUnit, 1.0f, static_cast<float>(kMaxGlyphPixelSize));
        c.pixelSize = static_cast<int>(std::lround(pixels));
        // Undoes the rounding and the clamp of the pixel size. A size of 10 at 1.25 pixels per
        // unit is 12.5, rasterised at 13, and 10 / 13 scales the metrics back to size 10.
        c.unitsPerPixel = c.size / static_cast<float>(c.pixelSize);
        c.style =
            MakeFontStyle(s.bold || IsBold(settings.fontStyle), s.italic || IsItalic(settings.fontStyle));
        c.color = s.color.value_or(settings.color);
        if (!IsControl(c.codepoint)) {
            // A tab is laid out as a space.
            const char32_t measured = c.codepoint == U'\t' ? U' ' : c.codepoint;
            c.advance =
                Finite(atlas.Metrics(font, measured, c.pixelSize, c.style).advance, 0) * c.unitsPerPixel;
        }
        layout.chars.push_back(c);
    }

    const std::vector<float> gaps = GapsBefore(layout.chars, characterSpacing, font);
    const bool wrap = settings.horizontalOverflow == HorizontalOverflow::Wrap;
    const std::vector<LineRange> ranges = BreakLines(layout.chars, gaps, wrap, rect.width);

    // Baselines measured down from the top of the first line; the block moves into place below.
    float baseline = 0;
    float previousBelow = 0;
    float blockTop = 0, blockBottom = 0;
    bool anyVisible = false;
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        const LineRange range = ranges[k];
        TextLineInfo line;
        line.firstChar = range.begin;
        line.charCount = range.end - range.begin;
        float height = 0;
        // The tallest character sets the line's box. Controls are measured as well, so a line
        // holding only a line feed still has height. The descender is negated because descent is
        // kept positive.
        auto measure = [&](const LaidOutChar& c) {
            const FontMetrics& m = metrics.Get(c.pixelSize, c.style);
            line.ascent = std::max(line.ascent, Finite(m.ascender, 0) * c.unitsPerPixel);
            line.descent = std::max(line.descent, -Finite(m.descender, 0) * c.unitsPerPixel);
            height = std::max(height, Finite(m.lineHeight, 0) * c.unitsPerPixel);
        };
        for (int i = range.begin; i < range.end; ++i)
            measure(layout.chars[i]);
        // Only the line after a final line feed is empty; it takes the line feed's size.
        if (range.begin == range.end)
            measure(layout.chars.back());
        // The first line's top lands at 0. With ascent 11 and line height 16, the first baseline
        // is -11 and the next -27, or -35 with a line spacing of 1.5.
        baseline = k == 0 ? -line.ascent : baseline - (previousBelow + line.ascent) * lineSpacing;
        previousBelow = height - line.ascent;
        line.baseline = baseline;
        line.width = PlaceOnLine(layout.chars, gaps, range);
        for (int i = range.begin; i < range.end; ++i)
            layout.chars[i].line = static_cast<int>(k);

        const float top = baseline + line.ascent;
        const float bottom = baseline - line.descent;
        const bool truncate = settings.verticalOverflow == VerticalOverflow::Truncate;
        // The first line's top is 0, so -bottom is the depth used so far. It is tested in both
        // overflow modes, because best fit relies on fitsRect even when nothing is truncated.
        const bool fits = -bottom <= rect.height + kFitTolerance;
        // Once one line is hidden, those after it are hidden too, so the visible lines are always
        // an unbroken run from the first.
        line.visible = (!truncate || fits) && (k == 0 || layout.lines.back().visible);
        if (!fits || line.width > rect.width + kFitTolerance)
            layout.fitsRect = false;
        if (line.visible) {
            // Small or negative line spacing can put a later line above an earlier one, so both
            // edges of the block are tracked.
            blockTop = anyVisible ? std::max(blockTop, top) : top;
            blockBottom = anyVisible ? std::min(blockBottom, bottom) : bottom;
            anyVisible = true;
            layout.width = std::max(layout.width, line.width);
        }
        layout.lines.push_back(line);
    }
    // With no visible block to align, width and height stay 0 and positions are left relative, not
    // moved into the rectangle.
    if (!anyVisible)
        return layout;
    layout.height = blockTop - blockBottom;

    // For a rectangle from y 0 to 100 and a block from 0 down to -30, the shift is 100 for top, 65
    // for middle and 30 for bottom.
    float shiftY = rect.YMax() - blockTop;
    if (settings.verticalAlignment == VerticalAlignment::Bottom)
        shiftY = rect.y - blockBottom;
    if (settings.verticalAlignment == VerticalAlignment::Middle) {
        shiftY = rect.Center().y - (blockTop + blockBottom) * 0.5f;
    }
    // Hidden lines are moved as well, so their characters keep consistent positions. A line wider
    // than the rectangle gets a negative offset: 120 centred in 100 starts 10 left of the edge.
    for (TextLineInfo& line : layout.lines) {
        line.baseline += shiftY;
        line.x = rect.x;
        if (settings.horizontalAlignment == HorizontalAlignment::Center)
            line.x += (rect.width - line.width) * 0.5f;
        if (settings.horizontalAlignment == HorizontalAlignment::Right)
            line.x += rect.width - line.width;
        for (int i = line.firstChar; i < line.firstChar + line.charCount; ++i)
            layout.chars[i].x += line.x;
    }
    return layout;
}

}  // namespace engine::ui

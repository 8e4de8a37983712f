#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/text/Font.h"

namespace engine::ui {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };
// Wrap breaks lines to the rectangle's width; Overflow breaks only at line feeds.
enum class HorizontalOverflow { Wrap, Overflow };
// Truncate shows only the lines that fit the rectangle's height whole; Overflow shows all.
enum class VerticalOverflow { Truncate, Overflow };

// Glyphs are rasterised at most this many pixels high and scaled up beyond it.
constexpr int kMaxGlyphPixelSize = 512;

struct TextGenerationSettings {
    Rect rect;          // the widget's rectangle in its local space, y up
    int fontSize = 14;  // widget units, 1..kMaxRichTextSize
    FontStyle fontStyle = FontStyle::Normal;
    Color color = Color::White();
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
    float lineSpacing = 1;       // multiplies the distance between baselines
    float characterSpacing = 0;  // extra advance between neighbouring characters of a line
    bool richText = true;
    // Best fit picks the largest size in [min, max] at which every line fits the rectangle;
    // fontSize is then ignored and <size> tags scale with the picked size.
    bool bestFit = false;
    int bestFitMinSize = 10;
    int bestFitMaxSize = 40;
    // Pixels per widget unit on screen (the canvas scale): glyphs are rasterised at
    // size × pixelsPerUnit so they stay sharp; the layout changes with it only by rounding.
    float pixelsPerUnit = 1;
};

}  // namespace engine::ui

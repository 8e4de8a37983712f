#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

// One displayed character with the markup in force at it.
struct StyledChar {
    char32_t codepoint = 0;
    std::uint32_t sourceOffset = 0;  // byte offset of its first byte in the source text
    int size = 0;                    // from <size=N>; 0 means the widget's own size
    std::optional<Color> color;      // from <color=...>; empty means the widget's own colour
    bool bold = false;
    bool italic = false;
};

// Largest size a <size=N> tag may name; a larger one is not a tag.
constexpr int kMaxRichTextSize = 10000;

// Splits rich text into styled characters. Recognised tags, all lower case, no spaces inside:
// <b> </b> <i> </i> <size=N> </size> (N a whole number 1..kMaxRichTextSize)
// <color=V> </color> (V is #RRGGBB, #RRGGBBAA or a colour name, hex and names in any case,
// optionally in double quotes). Tags nest; each kind keeps its own stack, so a closing tag
// ends the innermost open tag of its kind even when tags of other kinds were opened inside
// it. Anything else between < and > (an unknown name, a bad value, a closing tag with nothing
// open) and a < without a > are shown as plain text, character for character. Tags left open
// run to the end. With richText false the whole text is plain.
std::vector<StyledChar> ParseRichText(std::string_view text, bool richText);

// #RRGGBB, #RRGGBBAA or one of the basic colour names (aqua, black, blue, brown, cyan,
// darkblue, fuchsia, green, grey, gray, lightblue, lime, magenta, maroon, navy, olive, orange,
// purple, red, silver, teal, white, yellow).
std::optional<Color> ParseColorValue(std::string_view value);

}  // namespace engine::ui

#include "engine/ui/text/Font.h"

#include <atomic>

namespace engine::ui {

namespace {
// Not reset between test cases on purpose: an id must never name two fonts.
std::atomic<std::uint32_t> nextFontId{1};
}  // namespace

IFont::IFont() : id_(nextFontId.fetch_add(1)) {}

float IFont::Kerning(char32_t, char32_t, int, FontStyle) {
    return 0;
}

}  // namespace engine::ui

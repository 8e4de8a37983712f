#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

// One vertex of a UI mesh. Texture coordinates have (0, 0) at the top-left of the texture, as
// engine::Image stores its rows. uv1 carries whatever an effect needs (an outline passes the
// glyph's own texture rectangle there); the text generator leaves it zero. page names the
// texture the vertex samples: an atlas page for text, 0 for single-texture widgets.
struct UIVertex {
    Vec3 position;
    Color color = Color::White();
    Vec2 uv0;
    Vec4 uv1;
    std::int32_t page = 0;

    bool operator==(const UIVertex&) const = default;
};

// Quads are 4 vertices each: top-left, top-right, bottom-right, bottom-left. Effects that
// rewrite glyphs work on this stream in order before the widget turns it into triangles.
using UIQuadStream = std::vector<UIVertex>;

// A triangle list: 6 vertices per quad (top-left, top-right, bottom-right, bottom-right,
// bottom-left, top-left), the form that triangle-based mesh effects and the draw list take.
std::vector<UIVertex> QuadsToTriangles(const UIQuadStream& quads);

}  // namespace engine::ui

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// A rectangle of texture pixels, origin at the texture's top-left corner.
struct SpriteRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const SpriteRect&) const = default;
};

// Nine-slice borders in sprite pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool operator==(const SpriteBorder&) const = default;
    constexpr bool Any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

// A picture cut from a texture: its rectangle, pivot, size in world units and nine-slice borders.
// Sprite renderers and UI images share it. Immutable once made; the texture's pixels may change.
class Sprite {
public:
    // The whole texture, pivot in the centre, 100 pixels per unit.
    static std::shared_ptr<const Sprite> Create(TexturePtr texture);
    // The rectangle is clamped to the texture; a pixels-per-unit of zero or less becomes 100.
    // pivot is normalised over the rectangle: (0, 0) its bottom-left, (1, 1) its top-right corner.
    static std::shared_ptr<const Sprite> Create(TexturePtr texture, SpriteRect rect,
                                                Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
                                                SpriteBorder border = {});

    const TexturePtr& GetTexture() const { return texture_; }
    const SpriteRect& Rect() const { return rect_; }
    Vec2 Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    const SpriteBorder& Border() const { return border_; }
    // Size of the rectangle in world units (pixels / pixels per unit).
    Vec2 SizeInUnits() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    // Texture coordinates of the rectangle: (x, y) its top-left, (z, w) its bottom-right corner.
    Vec4 Uv() const;
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    Sprite() = default;
    TexturePtr texture_;
    SpriteRect rect_;
    Vec2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100;
    SpriteBorder border_;
    std::string name_;
};

using SpritePtr = std::shared_ptr<const Sprite>;

// A sprite stretched over a rectangle with its borders kept at their size.
// positions/uvs: a 4 × 4 grid, rows from the top, each row left to right; indices: the nine cells
// (the centre left out when fillCenter is false), two triangles each.
struct NineSliceMesh {
    std::vector<Vec2> positions;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
};

// rectangle in y-up local units; unitsPerPixel turns the sprite's border pixels into those units.
// When the rectangle is narrower (or lower) than both borders together, the borders shrink in
// proportion so that they meet and never overlap.
NineSliceMesh BuildNineSlice(const Sprite& sprite, float left, float bottom, float right, float top,
                             float unitsPerPixel, bool fillCenter = true);

}  // namespace engine

/*
 * Turns a sprite into world-space triangles by laying a rectangle around the pivot, mirroring it
 * if asked and sending its corners through the object's transform. The result is a nine-slice grid
 * when the mode is Sliced and the sprite has borders, otherwise a single quad.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

bool SpriteRenderer::BuildGeometry(RenderGeometry& out) {
    if (!sprite_ || !sprite_->GetTexture())
        return false;
    const Mat4& toWorld = GetTransform().LocalToWorld();
    // A sliced sprite without borders still takes this size and is stretched as a plain quad.
    Vec2 size = drawMode_ == SpriteDrawMode::Sliced ? size_ : sprite_->SizeInUnits();
    Vec2 pivot = sprite_->Pivot();
    // The pivot lands on the local origin: a pivot of 0.5 with a size of 2 runs from -1 to 1.
    float left = -pivot.x * size.x, bottom = -pivot.y * size.y;
    float right = left + size.x, top = bottom + size.y;
    float sx = flipX_ ? -1.0f : 1.0f, sy = flipY_ ? -1.0f : 1.0f;
    // Flipping negates positions around the pivot and leaves the texture coordinates alone. A flip
    // on one axis therefore reverses the winding.
    auto place = [&](Vec2 local) { return toWorld.MultiplyPoint({local.x * sx, local.y * sy, 0}); };

    out.texture = sprite_->GetTexture();
    if (drawMode_ == SpriteDrawMode::Sliced && sprite_->Border().Any()) {
        float unitsPerPixel = 1.0f / sprite_->PixelsPerUnit();
        NineSliceMesh grid = BuildNineSlice(*sprite_, left, bottom, right, top, unitsPerPixel);
        for (std::size_t i = 0; i < grid.positions.size(); ++i)
            out.vertices.push_back({place(grid.positions[i]), color_, grid.uvs[i]});
        out.indices = std::move(grid.indices);
        return true;
    }
    Vec4 uv = sprite_->Uv();
    out.vertices = {
        {place({left, top}), color_, {uv.x, uv.y}},
        {place({right, top}), color_, {uv.z, uv.y}},
        {place({right, bottom}), color_, {uv.z, uv.w}},
        {place({left, bottom}), color_, {uv.x, uv.w}},
    };
    out.indices = {0, 1, 2, 0, 2, 3};
    return true;
}

}  // namespace engine

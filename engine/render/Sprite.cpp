/*
 * Builds sprites whose rectangle and borders are made to fit the texture, and derives texture
 * coordinates and nine-slice grids from them. Create does the clamping once, so Uv and
 * BuildNineSlice can work from the stored values. BuildNineSlice takes its texture coordinates
 * from Uv and pairs them with positions in the caller's units.
 */
#include "engine/render/Sprite.h"

#include <algorithm>

namespace engine {

// Without a texture the rectangle stays empty, and the sprite is still created.
SpritePtr Sprite::Create(TexturePtr texture) {
    SpriteRect rect;
    if (texture)
        rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return Create(std::move(texture), rect);
}

SpritePtr Sprite::Create(TexturePtr texture, SpriteRect rect, Vec2 pivot, float pixelsPerUnit,
                         SpriteBorder border) {
    // The constructor is private, so std::make_shared could not call it.
    auto sprite = std::shared_ptr<Sprite>(new Sprite());
    float tw = texture ? static_cast<float>(texture->Width()) : 0;
    float th = texture ? static_cast<float>(texture->Height()) : 0;
    // The corner is clamped before the size because the room left depends on it: x 80 and width 50
    // on a texture 100 wide give a width of 20.
    rect.x = std::clamp(rect.x, 0.0f, tw);
    rect.y = std::clamp(rect.y, 0.0f, th);
    rect.width = std::clamp(rect.width, 0.0f, tw - rect.x);
    rect.height = std::clamp(rect.height, 0.0f, th - rect.y);
    // Borders are limited one by one, so left and right together may still exceed the width.
    // BuildNineSlice handles that case.
    border.left = std::clamp(border.left, 0.0f, rect.width);
    border.right = std::clamp(border.right, 0.0f, rect.width);
    border.top = std::clamp(border.top, 0.0f, rect.height);
    border.bottom = std::clamp(border.bottom, 0.0f, rect.height);
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    // SizeInUnits divides by this value, so it must stay above zero.
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    sprite->border_ = border;
    return sprite;
}

Vec4 Sprite::Uv() const {
    // With no texture size to divide by, the full 0 to 1 range is returned.
    if (!texture_ || texture_->Width() <= 0 || texture_->Height() <= 0)
        return {0, 0, 1, 1};
    // A rectangle at (50, 0) of 100 × 50 pixels in a 200 × 100 texture gives (0.25, 0, 0.75, 0.5).
    float tw = static_cast<float>(texture_->Width()), th = static_cast<float>(texture_->Height());
    return {rect_.x / tw, rect_.y / th, (rect_.x + rect_.width) / tw, (rect_.y + rect_.height) / th};
}

NineSliceMesh BuildNineSlice(const Sprite& sprite, float left, float bottom, float right, float top,
                             float unitsPerPixel, bool fillCenter) {
    const SpriteBorder& b = sprite.Border();
    float width = std::max(right - left, 0.0f), height = std::max(top - bottom, 0.0f);
    float bl = b.left * unitsPerPixel, br = b.right * unitsPerPixel;
    float bt = b.top * unitsPerPixel, bb = b.bottom * unitsPerPixel;
    if (bl + br > width && bl + br > 0) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and meet
        // exactly.
        float k = width / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bt + bb > height && bt + bb > 0) {
        float k = height / (bt + bb);
        bt *= k;
        bb *= k;
    }
    const float xs[4] = {left, left + bl, right - br, right};
    const float ys[4] = {top, top - bt, bottom + bb, bottom};

    Vec4 uv = sprite.Uv();
    const SpriteRect& r = sprite.Rect();
    // Texture coordinates per sprite pixel. They use the unshrunk borders, so a squeezed border
    // still shows its whole part of the picture.
    float du = r.width > 0 ? (uv.z - uv.x) / r.width : 0;
    float dv = r.height > 0 ? (uv.w - uv.y) / r.height : 0;
    const float us[4] = {uv.x, uv.x + b.left * du, uv.z - b.right * du, uv.z};
    const float vs[4] = {uv.y, uv.y + b.top * dv, uv.w - b.bottom * dv, uv.w};

    NineSliceMesh mesh;
    mesh.positions.reserve(16);
    mesh.uvs.reserve(16);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            mesh.positions.push_back({xs[col], ys[row]});
            mesh.uvs.push_back({us[col], vs[row]});
        }
    }
    for (std::uint32_t row = 0; row < 3; ++row) {
        for (std::uint32_t col = 0; col < 3; ++col) {
            if (!fillCenter && row == 1 && col == 1)
                continue;
            // The middle cell has tl 5, tr 6, bl2 9 and br2 10. Neighbouring cells share grid
            // points, which is why 16 vertices are enough.
            std::uint32_t tl = row * 4 + col, tr = tl + 1, bl2 = tl + 4, br2 = tl + 5;
            mesh.indices.insert(mesh.indices.end(), {tl, tr, br2, tl, br2, bl2});
        }
    }
    return mesh;
}

}  // namespace engine

#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Simple: the sprite at its own size (pixels / pixels per unit) around its pivot.
// Sliced: the sprite stretched to Size() with its nine-slice borders kept.
enum class SpriteDrawMode { Simple, Sliced };

// Draws a sprite as a quad (or a nine-slice grid) in its object's local x-y plane, tinted by its
// colour. Vertex order of a simple quad: top-left, top-right, bottom-right, bottom-left.
class SpriteRenderer : public Renderer {
public:
    const SpritePtr& GetSprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // Mirror the sprite about its pivot.
    bool FlipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    bool FlipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }
    SpriteDrawMode DrawMode() const { return drawMode_; }
    void SetDrawMode(SpriteDrawMode mode) { drawMode_ = mode; }
    // World-unit size of a sliced sprite.
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size) { size_ = size; }

    bool BuildGeometry(RenderGeometry& out) override;

private:
    SpritePtr sprite_;
    Color color_ = Color::White();
    bool flipX_ = false;
    bool flipY_ = false;
    SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
    Vec2 size_{1, 1};
};

}  // namespace engine

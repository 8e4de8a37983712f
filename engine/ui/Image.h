#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Fill origins, by method.
namespace FillOrigin {
// Horizontal and Vertical: the side the bar grows from.
constexpr int kLeft = 0, kRight = 1;
constexpr int kBottom = 0, kTop = 1;
// Radial90: the corner the wedge turns round.
constexpr int kBottomLeft = 0, kTopLeft = 1, kTopRight = 2, kBottomRight = 3;
// Radial180: the edge whose middle the wedge turns round.
constexpr int k180Bottom = 0, k180Left = 1, k180Top = 2, k180Right = 3;
// Radial360: the edge the sweep starts from, round the centre.
constexpr int k360Bottom = 0, k360Right = 1, k360Top = 2, k360Left = 3;
}  // namespace FillOrigin

// A sprite over the rectangle: stretched (Simple, optionally keeping the sprite's aspect), nine-sliced
// by the sprite's borders (Sliced), repeated (Tiled) or partly shown (Filled: a bar from one side or
// a wedge swept round a corner, an edge's middle or the centre). Without a sprite it is a plain
// rectangle of its colour. Sprite pixels become canvas units through the sprite's pixels per unit
// against the canvas's reference pixels per unit.
class Image : public Graphic, public ILayoutElement {
public:
    const SpritePtr& GetSprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite);
    ImageType Type() const { return type_; }
    void SetType(ImageType t);
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v);
    bool FillCenter() const { return fillCenter_; }
    void SetFillCenter(bool v);
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m);
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v);
    int GetFillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    float PixelsPerUnitMultiplier() const { return ppuMultiplier_; }
    void SetPixelsPerUnitMultiplier(float m);
    // Sprite pixels per canvas unit.
    float PixelsPerUnit() const;
    // Sizes the rectangle to the sprite.
    void SetNativeSize();

    float PreferredWidth() const override;
    float PreferredHeight() const override;

    TexturePtr MainTexture() const override { return sprite_ ? sprite_->GetTexture() : nullptr; }

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;

private:
    void Simple(VertexHelper& mesh, const Rect& r) const;
    void Sliced(VertexHelper& mesh, const Rect& r) const;
    void Tiled(VertexHelper& mesh, const Rect& r) const;
    void Filled(VertexHelper& mesh, const Rect& r) const;
    void Radial(VertexHelper& mesh, const Rect& r, Vec2 centre, float startDegrees, float sweepDegrees) const;
    Rect DrawingRect() const;
    Vec4 SpriteUv() const;
    UIVertex Vertex(const Rect& r, Vec4 uv, Vec2 position) const;
    void Changed();

    SpritePtr sprite_;
    ImageType type_ = ImageType::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    bool fillClockwise_ = true;
    int fillOrigin_ = 0;
    float ppuMultiplier_ = 1;
};

// Any texture over the rectangle, showing the part of it that uvRect names (texture coordinates,
// (0, 0) the top-left corner).
struct UvRect {
    float x = 0, y = 0, width = 1, height = 1;
    constexpr bool operator==(const UvRect&) const = default;
};

class RawImage : public Graphic {
public:
    const TexturePtr& Texture() const { return texture_; }
    void SetTexture(TexturePtr texture) {
        texture_ = std::move(texture);
        SetVerticesDirty();
    }
    UvRect GetUvRect() const { return uvRect_; }
    void SetUvRect(UvRect r) {
        uvRect_ = r;
        SetVerticesDirty();
    }
    TexturePtr MainTexture() const override { return texture_; }

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;

private:
    TexturePtr texture_;
    UvRect uvRect_;
};

}  // namespace engine::ui

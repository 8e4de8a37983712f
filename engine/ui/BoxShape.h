#pragma once

#include "engine/ui/Graphic.h"

namespace engine::ui {

// A rounded box over the rectangle, grown by inflate on every side: solid, or a band of thickness
// along its edge, with a soft edge blur units wide. Corner radii are capped at half the shorter side.
class BoxShape : public Graphic {
public:
    // The common radius: setting it sets all four corners.
    float Radius() const { return radius_; }
    void SetRadius(float r);
    float TopLeftRadius() const { return topLeft_; }
    float TopRightRadius() const { return topRight_; }
    float BottomLeftRadius() const { return bottomLeft_; }
    float BottomRightRadius() const { return bottomRight_; }
    void SetTopLeftRadius(float r) { Set(topLeft_, r); }
    void SetTopRightRadius(float r) { Set(topRight_, r); }
    void SetBottomLeftRadius(float r) { Set(bottomLeft_, r); }
    void SetBottomRightRadius(float r) { Set(bottomRight_, r); }
    float Inflate() const { return inflate_; }
    void SetInflate(float v) { Set(inflate_, v); }
    float Blur() const { return blur_; }
    void SetBlur(float v) { Set(blur_, v); }
    // Zero or less draws the box solid.
    float Thickness() const { return thickness_; }
    void SetThickness(float v) { Set(thickness_, v); }

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;

private:
    void Set(float& field, float value);

    float radius_ = 0;
    float topLeft_ = 0, topRight_ = 0, bottomLeft_ = 0, bottomRight_ = 0;
    float inflate_ = 0;
    float blur_ = 0;
    float thickness_ = 0;
};

}  // namespace engine::ui

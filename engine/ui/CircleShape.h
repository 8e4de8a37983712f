#pragma once

#include "engine/ui/Graphic.h"

namespace engine::ui {

// A circle in the rectangle (its diameter the shorter side): solid, or a ring of thickness, with a
// soft edge blur units wide. fill (0 to 1) shows that part of it, swept counter-clockwise from
// angle degrees (0 pointing right); detail is the number of segments of the whole circle.
class CircleShape : public Graphic {
public:
    float Blur() const { return blur_; }
    void SetBlur(float v) { Set(blur_, v); }
    float Thickness() const { return thickness_; }
    void SetThickness(float v) { Set(thickness_, v); }
    float Angle() const { return angle_; }
    void SetAngle(float v) { Set(angle_, v); }
    float Fill() const { return fill_; }
    void SetFill(float v) { Set(fill_, v); }
    int Detail() const { return detail_; }
    void SetDetail(int v);

    // The segments drawn for a detail: at least 3, at most 1024, so scene data cannot ask for an
    // unbounded mesh.
    static int SegmentsFor(int detail);

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;

private:
    void Set(float& field, float value);

    float blur_ = 0;
    float thickness_ = 0;
    float angle_ = 0;
    float fill_ = 1;
    int detail_ = 64;
};

}  // namespace engine::ui

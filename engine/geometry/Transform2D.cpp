/*
 * Places local points in the world. Scaling before rotating makes the scale act along the shape's
 * own axes, whatever its rotation.
 */
#include "engine/geometry/Transform2D.h"

#include <cmath>

namespace engine::geometry {

Vec2 Rotate(Vec2 v, float degrees) {
    const float radians = degrees * kDeg2Rad;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec2 Transform2D::TransformPoint(Vec2 local) const {
    return position + Rotate(Vec2::Scale(local, scale), rotation);
}

}  // namespace engine::geometry

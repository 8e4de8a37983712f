#pragma once

#include "engine/core/Math.h"

namespace engine::geometry {

// Places a shape's local points in the world: scale, then rotate (degrees, counter-clockwise),
// then move.
struct Transform2D {
    Vec2 position;
    float rotation = 0;
    Vec2 scale{1, 1};

    Vec2 TransformPoint(Vec2 local) const;
    bool operator==(const Transform2D&) const = default;
};

// Turns a vector counter-clockwise by an angle in degrees.
Vec2 Rotate(Vec2 v, float degrees);

}  // namespace engine::geometry

#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/geometry/Layers.h"
#include "engine/geometry/Transform2D.h"

namespace engine::geometry {

// Closed outlines, convex or concave, in local units. Several paths combine even-odd: a path
// inside another cuts a hole. A path of fewer than three points holds nothing.
struct PolygonShape {
    Vec2 offset;
    std::vector<std::vector<Vec2>> paths;
};

// Under a non-uniform scale a circle stays round, with the larger of the two scales.
struct CircleShape {
    Vec2 offset;
    float radius = 0.5f;
};

// A rectangle centred on offset, turned by angle degrees about its centre before the transform.
struct BoxShape {
    Vec2 offset;
    Vec2 size{1, 1};
    float angle = 0;
};

using ShapeGeometry = std::variant<PolygonShape, CircleShape, BoxShape>;

struct Shape {
    ShapeGeometry geometry;
    Transform2D transform;
    int layer = kDefaultLayer;
    bool enabled = true;
};

// Where a ray meets a shape. A ray that starts inside meets it at once: distance 0, the
// origin as point and the reversed direction as normal.
struct RayContact {
    float distance = 0;
    Vec2 point;
    Vec2 normal;  // unit, pointing out of the shape towards where the ray came from
};

// A shape in world units, ready for queries.
class WorldShape {
public:
    explicit WorldShape(const Shape& shape);

    bool Contains(Vec2 point) const;
    // direction must be unit length or zero (then only a start inside counts).
    std::optional<RayContact> Raycast(Vec2 origin, Vec2 direction, float maxDistance) const;

private:
    bool circle_ = false;
    bool valid_ = true;
    Vec2 center_;
    float radius_ = 0;
    std::vector<std::vector<Vec2>> paths_;
    Vec2 boundsMin_, boundsMax_;
};

}  // namespace engine::geometry

/*
 * Converts a shape once into world space, either a circle or a set of closed paths with bounds,
 * and answers point and ray queries against that form. Boxes become four-corner paths, so they
 * share the polygon code. Raycast first asks Contains about the origin, and the intersection code
 * after that relies on the ray starting outside.
 */
#include "engine/geometry/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::geometry {

namespace {

// Points this close to an edge count as on it, and so inside.
constexpr float kEdgeTolerance = 1e-5f;

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Projects p onto the edge, clamps to its ends and measures the distance to that nearest point. An
// edge of zero length uses t = 0, which avoids dividing by zero and tests against a.
bool OnSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 e = b - a;
    const float lengthSquared = Vec2::Dot(e, e);
    const float t = lengthSquared > 0 ? std::clamp(Vec2::Dot(p - a, e) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return (p - (a + e * t)).Length() <= kEdgeTolerance;
}

// Gives the world-space paths of a box or polygon. Paths under three points are dropped, so a
// polygon may yield none at all. The box's own angle is applied around its centre before the
// offset and the transform.
std::vector<std::vector<Vec2>> Outline(const ShapeGeometry& geometry, const Transform2D& transform) {
    std::vector<std::vector<Vec2>> paths;
    if (const auto* box = std::get_if<BoxShape>(&geometry)) {
        const Vec2 half = box->size * 0.5f;
        std::vector<Vec2> corners;
        for (Vec2 corner :
             {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{half.x, half.y}, Vec2{-half.x, half.y}}) {
            corners.push_back(transform.TransformPoint(box->offset + Rotate(corner, box->angle)));
        }
        paths.push_back(std::move(corners));
    } else if (const auto* polygon = std::get_if<PolygonShape>(&geometry)) {
        for (const auto& path : polygon->paths) {
            if (path.size() < 3)
                continue;
            std::vector<Vec2> world;
            world.reserve(path.size());
            for (Vec2 p : path)
                world.push_back(transform.TransformPoint(polygon->offset + p));
            paths.push_back(std::move(world));
        }
    }
    return paths;
}

}  // namespace

WorldShape::WorldShape(const Shape& shape) {
    if (const auto* circle = std::get_if<CircleShape>(&shape.geometry)) {
        circle_ = true;
        center_ = shape.transform.TransformPoint(circle->offset);
        // fabs keeps the radius positive under a mirroring scale: radius 0.5 with scale (-3, 2)
        // gives 1.5.
        radius_ =
            circle->radius * std::max(std::fabs(shape.transform.scale.x), std::fabs(shape.transform.scale.y));
        valid_ = Finite(center_) && std::isfinite(radius_) && radius_ > 0;
        boundsMin_ = center_ - Vec2{radius_, radius_};
        boundsMax_ = center_ + Vec2{radius_, radius_};
        return;
    }
    paths_ = Outline(shape.geometry, shape.transform);
    valid_ = !paths_.empty();
    // Starting from inverted infinite bounds lets the first point set both corners.
    constexpr float inf = std::numeric_limits<float>::infinity();
    boundsMin_ = {inf, inf};
    boundsMax_ = {-inf, -inf};
    for (const auto& path : paths_) {
        for (Vec2 p : path) {
            // One non-finite point makes the whole shape invalid, and every query then misses it.
            valid_ = valid_ && Finite(p);
            boundsMin_ = {std::min(boundsMin_.x, p.x), std::min(boundsMin_.y, p.y)};
            boundsMax_ = {std::max(boundsMax_.x, p.x), std::max(boundsMax_.y, p.y)};
        }
    }
}

bool WorldShape::Contains(Vec2 p) const {
    if (!valid_ || !Finite(p))
        return false;
    // Cheap rejection before the edge walk. The bounds are widened by the tolerance, or points
    // just outside an edge that still count as on it would be lost here.
    if (p.x < boundsMin_.x - kEdgeTolerance || p.x > boundsMax_.x + kEdgeTolerance ||
        p.y < boundsMin_.y - kEdgeTolerance || p.y > boundsMax_.y + kEdgeTolerance) {
        return false;
    }
    if (circle_)
        return (p - center_).Length() <= radius_ + kEdgeTolerance;
    bool inside = false;
    for (const auto& path : paths_) {
        // j trails i and starts at the last point, so the closing edge is included.
        for (std::size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) {
            const Vec2 a = path[j], b = path[i];
            if (OnSegment(p, a, b))
                return true;
            // Counts the edges crossed by a line from p towards +x; an odd count is inside, which
            // makes nested paths cut holes. Comparing with > at both ends counts a shared corner
            // once and skips horizontal edges, so b.y - a.y is never zero in the division. In a
            // square from (0, 0) to (2, 2), point (1, 1) crosses only the right edge.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                inside = !inside;
        }
    }
    return inside;
}

std::optional<RayContact> WorldShape::Raycast(Vec2 origin, Vec2 direction, float maxDistance) const {
    // The negated comparison refuses a NaN distance as well as a negative one; infinity is
    // allowed.
    if (!valid_ || !Finite(origin) || !Finite(direction) || !(maxDistance >= 0))
        return std::nullopt;
    if (Contains(origin))
        return RayContact{0, origin, -direction};
    if (direction == Vec2{})
        return std::nullopt;

    if (circle_) {
        // Solves t * t + 2 * b * t + c = 0, which holds only for a unit direction. From (0, 0)
        // along (1, 0) to a circle at (5, 0) with radius 2: b = -5, c = 21, the discriminant is 4
        // and t = 5 - 2 = 3.
        const Vec2 m = origin - center_;
        const float b = Vec2::Dot(m, direction);
        const float c = Vec2::Dot(m, m) - radius_ * radius_;
        const float discriminant = b * b - c;
        // The origin is outside by now, so b > 0 means the ray is heading away from the circle.
        if (b > 0 || discriminant < 0)
            return std::nullopt;
        const float t = std::max(0.0f, -b - std::sqrt(discriminant));
        if (t > maxDistance)
            return std::nullopt;
        const Vec2 point = origin + direction * t;
        return RayContact{t, point, (point - center_) / radius_};
    }

    std::optional<RayContact> nearest;
    for (const auto& path : paths_) {
        for (std::size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) {
            const Vec2 a = path[j];
            const Vec2 edge = path[i] - a;
            const float denominator = Cross(direction, edge);
            // A ray along an edge meets the neighbouring edges at its ends instead.
            if (std::fabs(denominator) < 1e-12f)
                continue;
            // Solves origin + direction * t = a + edge * u. From (0, 0) along (1, 0), with a = (4,
            // -1) and edge = (0, 2), the denominator is 2, t = 8 / 2 = 4 and u = 1 / 2, the middle
            // of the edge.
            const float t = Cross(a - origin, edge) / denominator;
            const float u = Cross(a - origin, direction) / denominator;
            // Both ends of the edge count, so a ray through a corner is not lost between two
            // edges.
            if (t < 0 || t > maxDistance || u < 0 || u > 1)
                continue;
            if (nearest && t >= nearest->distance)
                continue;
            // Paths may wind either way, so the perpendicular is flipped to face against the ray.
            // A zero-length edge has a zero denominator and was skipped above, so the length here
            // is not zero.
            Vec2 normal = Vec2{edge.y, -edge.x} / edge.Length();
            if (Vec2::Dot(normal, direction) > 0)
                normal = -normal;
            nearest = RayContact{t, origin + direction * t, normal};
        }
    }
    return nearest;
}

}  // namespace engine::geometry

#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "engine/geometry/Layers.h"
#include "engine/geometry/Shapes.h"

namespace engine::geometry {

// Names a shape in its world; ids are never reused, 0 names none.
using ShapeId = std::uint32_t;
constexpr ShapeId kNoShape = 0;

struct RayHit {
    ShapeId shape = kNoShape;
    float distance = 0;
    Vec2 point;
    Vec2 normal;
};

constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

// The hit-test stand-in for 2D physics: shapes on layers, point tests and ray casts. Nothing
// moves by itself; owners update transforms. Queries may run in any phase of the frame; they
// see the shapes as they are at the call. Main thread only.
class GeometryWorld {
public:
    LayerTable& Layers() { return layers_; }
    const LayerTable& Layers() const { return layers_; }

    ShapeId Add(const Shape& shape);
    // False for an id that names no shape.
    bool Remove(ShapeId id);
    bool Update(ShapeId id, const Shape& shape);
    bool SetTransform(ShapeId id, const Transform2D& transform);
    bool SetEnabled(ShapeId id, bool enabled);
    // Null for an id that names no shape.
    const Shape* Find(ShapeId id) const;
    std::size_t Count() const { return entries_.size(); }

    // One shape's test, whatever its layer or enabled flag (a box tested against a touch).
    bool Contains(ShapeId id, Vec2 point) const;

    // Enabled shapes on the mask's layers that contain the point (edges count), oldest first.
    std::vector<ShapeId> OverlapPointAll(Vec2 point, LayerMask mask = LayerMask::All()) const;
    std::optional<ShapeId> OverlapPoint(Vec2 point, LayerMask mask = LayerMask::All()) const;

    // The nearest hit along a ray of at most maxDistance. The direction need not be unit
    // length; a zero direction or distance finds only shapes containing the origin.
    std::optional<RayHit> Raycast(Vec2 origin, Vec2 direction, float maxDistance = kUnlimitedDistance,
                                  LayerMask mask = LayerMask::All()) const;
    // Every shape the ray meets, once each at its nearest contact, nearest first (ties oldest first).
    std::vector<RayHit> RaycastAll(Vec2 origin, Vec2 direction, float maxDistance = kUnlimitedDistance,
                                   LayerMask mask = LayerMask::All()) const;

private:
    struct Entry {
        Shape shape;
        WorldShape world;
    };

    LayerTable layers_;
    std::map<ShapeId, Entry> entries_;
    ShapeId nextId_ = 1;
};

}  // namespace engine::geometry

/*
 * Stores each shape beside its world-space form, so queries need not transform anything. Changes
 * to geometry or transform rebuild that form, while queries walk the map in id order, filter by
 * enabled flag and layer, and leave the exact test to WorldShape. Because ids are handed out in
 * rising order, walking the map means oldest first.
 */
#include "engine/geometry/GeometryWorld.h"

#include <algorithm>
#include <cmath>

namespace engine::geometry {

ShapeId GeometryWorld::Add(const Shape& shape) {
    const ShapeId id = nextId_++;
    entries_.emplace(id, Entry{shape, WorldShape(shape)});
    return id;
}

bool GeometryWorld::Remove(ShapeId id) {
    return entries_.erase(id) > 0;
}

bool GeometryWorld::Update(ShapeId id, const Shape& shape) {
    const auto it = entries_.find(id);
    if (it == entries_.end())
        return false;
    // Both halves are replaced together, since the world form is computed from the shape. The id
    // stays, and with it the shape's place in the query order.
    it->second = Entry{shape, WorldShape(shape)};
    return true;
}

bool GeometryWorld::SetTransform(ShapeId id, const Transform2D& transform) {
    const Shape* current = Find(id);
    if (!current)
        return false;
    // Works on a copy because Find returns a pointer into the entry that Update overwrites.
    Shape moved = *current;
    moved.transform = transform;
    return Update(id, moved);
}

bool GeometryWorld::SetEnabled(ShapeId id, bool enabled) {
    const auto it = entries_.find(id);
    if (it == entries_.end())
        return false;
    // The world form does not depend on the flag, so nothing is rebuilt.
    it->second.shape.enabled = enabled;
    return true;
}

const Shape* GeometryWorld::Find(ShapeId id) const {
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second.shape;
}

bool GeometryWorld::Contains(ShapeId id, Vec2 point) const {
    const auto it = entries_.find(id);
    return it != entries_.end() && it->second.world.Contains(point);
}

std::vector<ShapeId> GeometryWorld::OverlapPointAll(Vec2 point, LayerMask mask) const {
    std::vector<ShapeId> found;
    for (const auto& [id, entry] : entries_) {
        if (entry.shape.enabled && mask.Contains(entry.shape.layer) && entry.world.Contains(point))
            found.push_back(id);
    }
    return found;
}

std::optional<ShapeId> GeometryWorld::OverlapPoint(Vec2 point, LayerMask mask) const {
    for (const auto& [id, entry] : entries_) {
        if (entry.shape.enabled && mask.Contains(entry.shape.layer) && entry.world.Contains(point))
            return id;
    }
    return std::nullopt;
}

std::vector<RayHit> GeometryWorld::RaycastAll(Vec2 origin, Vec2 direction, float maxDistance,
                                              LayerMask mask) const {
    std::vector<RayHit> hits;
    const float length = direction.Length();
    // Written as a negated comparison so that a NaN length is caught too. Such directions, and
    // ones whose length is zero or infinite, become a point test at the origin.
    if (!(length > 0) || !std::isfinite(length)) {
        direction = {};
        maxDistance = 0;
    } else {
        // With a unit direction the contact distances are world units: a direction of (0, 10)
        // still reports a hit 3 units away as 3.
        direction = direction / length;
    }
    for (const auto& [id, entry] : entries_) {
        if (!entry.shape.enabled || !mask.Contains(entry.shape.layer))
            continue;
        if (const auto contact = entry.world.Raycast(origin, direction, maxDistance)) {
            hits.push_back({id, contact->distance, contact->point, contact->normal});
        }
    }
    // The sort must be stable, because hits at equal distance keep the id order of the loop above.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return hits;
}

std::optional<RayHit> GeometryWorld::Raycast(Vec2 origin, Vec2 direction, float maxDistance,
                                             LayerMask mask) const {
    // Takes the front of the full sorted list, so ties go to the oldest shape, at the cost of
    // testing every candidate.
    std::vector<RayHit> hits = RaycastAll(origin, direction, maxDistance, mask);
    if (hits.empty())
        return std::nullopt;
    return hits.front();
}

}  // namespace engine::geometry

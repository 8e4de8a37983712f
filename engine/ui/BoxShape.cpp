/*
 * Turns the rectangle and the style fields into a closed outline of four corner arcs and passes it
 * to the shared shape mesher. The outline is a function of an offset, negative inward and positive
 * outward, so the mesher can ask for it at different distances from the edge. Setters only store a
 * value and mark the vertices dirty.
 */
#include "engine/ui/BoxShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/RectTransform.h"
#include "engine/ui/ShapeMesh.h"

namespace engine::ui {

namespace {

constexpr int kArcSegments = 8;

struct Corner {
    Vec2 point;
    Vec2 inward;
    float radius;
    float startDegrees;
};

}  // namespace

void BoxShape::SetRadius(float r) {
    // Setting one corner later leaves radius_ as it was.
    radius_ = topLeft_ = topRight_ = bottomLeft_ = bottomRight_ = r;
    SetVerticesDirty();
}

void BoxShape::Set(float& field, float value) {
    field = value;
    SetVerticesDirty();
}

void BoxShape::OnPopulateMesh(VertexHelper& mesh) {
    auto* rt = GetRectTransform();
    if (!rt)
        return;
    Rect r = rt->GetRect();
    r = {r.x - inflate_, r.y - inflate_, r.width + 2 * inflate_, r.height + 2 * inflate_};
    // Written as a negation so that NaN sizes are rejected too; it also keeps cap positive, as
    // std::clamp needs its bounds in order.
    if (!(r.width > 0 && r.height > 0))
        return;
    float cap = std::min(r.width, r.height) / 2;
    auto capped = [cap](float radius) { return std::clamp(radius, 0.0f, cap); };
    // Counterclockwise from the top right, each arc starting where the previous one ended, so
    // joining the points in order forms the straight edges.
    const Corner corners[4] = {
        {{r.XMax(), r.YMax()}, {-1, -1}, capped(topRight_), 0},
        {{r.x, r.YMax()}, {1, -1}, capped(topLeft_), 90},
        {{r.x, r.y}, {1, 1}, capped(bottomLeft_), 180},
        {{r.XMax(), r.y}, {-1, 1}, capped(bottomRight_), 270},
    };
    ShapeOutline outline;
    outline.centre = r.Center();
    // Captures the local corners by reference, so the path must not be used after this method
    // returns.
    outline.path = [&corners](float offset) {
        std::vector<Vec2> points;
        points.reserve(4 * (kArcSegments + 1));
        for (const Corner& c : corners) {
            // A sharp corner seen from inside sits where the inset edges cross.
            float inset = std::max(c.radius, -offset);
            // Radius 10 at offset -4 gives inset 10 and radius 6; radius 3 at offset -5 gives
            // inset 5 and radius 0. The nine points then coincide, which keeps 36 points at each
            // offset.
            float radius = std::max(c.radius + offset, 0.0f);
            Vec2 centre{c.point.x + c.inward.x * inset, c.point.y + c.inward.y * inset};
            for (int i = 0; i <= kArcSegments; ++i) {
                float a = (c.startDegrees + 90.0f * i / kArcSegments) * std::numbers::pi_v<float> / 180;
                points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
            }
        }
        return points;
    };
    BuildShapeMesh(mesh, outline, GetColor(), thickness_, blur_);
}

}  // namespace engine::ui

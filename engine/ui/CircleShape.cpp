/*
 * Builds the outline of a circle, or of a part of one, and leaves filling, ring and soft edge to
 * BuildShapeMesh. The setters only mark the vertices dirty. The shape is computed when
 * OnPopulateMesh runs on a rebuild.
 */
#include "engine/ui/CircleShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/RectTransform.h"
#include "engine/ui/ShapeMesh.h"

namespace engine::ui {

void CircleShape::SetDetail(int v) {
    detail_ = v;
    SetVerticesDirty();
}

void CircleShape::Set(float& field, float value) {
    field = value;
    SetVerticesDirty();
}

int CircleShape::SegmentsFor(int detail) {
    return std::clamp(detail, 3, 1024);
}

void CircleShape::OnPopulateMesh(VertexHelper& mesh) {
    auto* rt = GetRectTransform();
    if (!rt)
        return;
    Rect r = rt->GetRect();
    float radius = std::min(r.width, r.height) / 2;
    float fill = std::clamp(fill_, 0.0f, 1.0f);
    // Written as negated comparisons so that NaN also ends here, with an empty mesh.
    if (!(radius > 0) || !(fill > 0))
        return;
    bool whole = fill >= 1;
    // A quarter fill at detail 64 gives 16 segments. The open arc needs 17 points, while a whole
    // circle reuses its first point.
    int segments = std::max(1, static_cast<int>(std::ceil(SegmentsFor(detail_) * fill)));
    int points = whole ? segments : segments + 1;
    float start = angle_ * std::numbers::pi_v<float> / 180;
    float sweep = 2 * std::numbers::pi_v<float> * fill;
    ShapeOutline outline;
    outline.centre = r.Center();
    outline.closed = whole;
    outline.path = [&](float offset) {
        // An inward offset larger than the radius collapses to the centre instead of turning the
        // outline inside out.
        float at = std::max(radius + offset, 0.0f);
        std::vector<Vec2> path;
        path.reserve(static_cast<std::size_t>(points));
        for (int i = 0; i < points; ++i) {
            float a = start + sweep * i / segments;
            path.push_back({outline.centre.x + at * std::cos(a), outline.centre.y + at * std::sin(a)});
        }
        return path;
    };
    BuildShapeMesh(mesh, outline, GetColor(), thickness_, blur_);
}

}  // namespace engine::ui

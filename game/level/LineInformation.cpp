/*
 * Keeps a segment's colours and points whether or not it has a renderer: setters store first and
 * then pass the values on if one is lent, and appearing replays what was stored. This way a
 * segment can change while hidden and still look right when it returns.
 */
#include "game/level/LineInformation.h"

#include <algorithm>
#include <cmath>

#include "engine/render/LineRenderer.h"

namespace InLevel {

void LineInformation::SetColors(engine::Color start, engine::Color end) {
    startColorPlan_ = start;
    endColorPlan_ = end;
    if (engine::LineRenderer* renderer = LentRenderer())
        renderer->SetColors(start, end);
}

void LineInformation::SetPositions(std::span<const engine::Vec3> points, int count) {
    // Asking for 101 of 60 points keeps 60, and a negative count keeps none.
    const auto kept = static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(points.size())));
    positionsPlan_.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(kept));
    positionCountPlan_ = static_cast<int>(kept);
    if (engine::LineRenderer* renderer = LentRenderer())
        ApplyPositions(*renderer);
}

void LineInformation::ApplyPositions(engine::LineRenderer& renderer) const {
    renderer.SetUseWorldSpace(false);
    // Floors of a downloaded chart can be far enough apart to overflow; such a shape is not drawn.
    const bool finite = std::all_of(positionsPlan_.begin(), positionsPlan_.end(), [](const engine::Vec3& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
    renderer.SetPositions(positionsPlan_, finite ? positionCountPlan_ : 0);
}

void LineInformation::Appear() {
    // Filled in only when no parent was named, so a plan that names another object keeps it.
    if (!lineRendererPlan.poolChildTransformPlan)
        lineRendererPlan.poolChildTransformPlan = engine::Ref<engine::Transform>(&GetTransform());
    // If nothing can be borrowed, the stored shape and colours stay ready for a later call.
    if (!lineRendererPlan.Borrow())
        return;
    if (engine::LineRenderer* renderer = LentRenderer()) {
        ApplyPositions(*renderer);
        renderer->SetColors(startColorPlan_, endColorPlan_);
    }
}

void LineInformation::Disappear() {
    lineRendererPlan.GiveBack();
}

engine::LineRenderer* LineInformation::LentRenderer() const {
    return lineRendererPlan.Lent<engine::LineRenderer>();
}

}  // namespace InLevel

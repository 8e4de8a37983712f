#include "engine/ui/UiWalk.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect BoundsOf(const std::array<Vec3, 4>& corners) {
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec3& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void Clip(UiState& state, const Rect& rect, Vec2 softness) {
    state.clip = state.clipped ? Intersect(state.clip, rect) : rect;
    state.softness = {std::max(state.softness.x, softness.x), std::max(state.softness.y, softness.y)};
    state.clipped = true;
}

void Walk(GameObject& go, UiState state, Canvas& root,
          const std::function<void(Graphic&, const UiState&)>& visit) {
    if (!go.ActiveInHierarchy())
        return;
    if (&go != &root.GetGameObject()) {
        if (auto* nested = go.GetComponent<Canvas>();
            nested && nested->IsActiveAndEnabled() && nested->IsSortingRoot())
            return;
    }
    state.group.Apply(go);
    UiState own = state;
    for (auto& c : go.Components()) {
        auto* mask = dynamic_cast<Mask*>(c.get());
        if (mask && mask->IsActiveAndEnabled() && !mask->ShowMaskGraphic())
            own.drawOwnGraphic = false;
    }
    for (auto& c : go.Components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->IsActiveAndEnabled())
            visit(*g, own);
    }
    state.ApplyMasks(go);
    for (Transform* child : go.GetTransform().Children())
        Walk(child->GetGameObject(), state, root, visit);
}

}  // namespace

Rect WorldBounds(const RectTransform& rt) {
    return BoundsOf(rt.WorldCorners());
}

void UiState::ApplyMasks(const GameObject& object) {
    auto* rt = dynamic_cast<RectTransform*>(&object.GetTransform());
    if (!rt)
        return;
    for (auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled())
            continue;
        if (dynamic_cast<Mask*>(c.get())) {
            Clip(*this, WorldBounds(*rt), {});
        } else if (auto* soft = dynamic_cast<RectMask2D*>(c.get())) {
            Rect r = rt->GetRect();
            Vec4 pad = soft->Padding();
            Rect inner{r.x + pad.x, r.y + pad.y, std::max(0.0f, r.width - pad.x - pad.z),
                       std::max(0.0f, r.height - pad.y - pad.w)};
            const Mat4& m = rt->LocalToWorld();
            std::array<Vec3, 4> corners{m.MultiplyPoint({inner.x, inner.y, 0}),
                                        m.MultiplyPoint({inner.x, inner.YMax(), 0}),
                                        m.MultiplyPoint({inner.XMax(), inner.YMax(), 0}),
                                        m.MultiplyPoint({inner.XMax(), inner.y, 0})};
            // Softness is in the mask's units; the clip is in screen pixels.
            Vec3 unit = m.MultiplyVector({1, 1, 0});
            Vec2 softness{soft->Softness().x * std::abs(unit.x), soft->Softness().y * std::abs(unit.y)};
            Clip(*this, BoundsOf(corners), softness);
        }
    }
}

UiState UiState::Of(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const GameObject* go = &object; go; go = go->Parent())
        chain.push_back(go);
    UiState state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        state.group.Apply(**it);
        if (*it != &object)
            state.ApplyMasks(**it);
    }
    return state;
}

void WalkCanvas(Canvas& canvas, const std::function<void(Graphic&, const UiState&)>& visit) {
    GameObject& go = canvas.GetGameObject();
    UiState start = go.Parent() ? UiState::Of(*go.Parent()) : UiState{};
    if (go.Parent())
        start.ApplyMasks(*go.Parent());
    Walk(go, start, canvas, visit);
}

}  // namespace engine::ui

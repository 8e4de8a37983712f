/*
 * Collects what a canvas has to draw by descending its object tree and handing each enabled
 * graphic to a callback with the group and clip state gathered on the way. WalkCanvas first builds
 * the state of everything above the canvas, then Walk goes down passing the state by value, so one
 * branch never affects its siblings. On an object, groups are folded in first, then its graphics
 * are visited, then its masks narrow the clip for the children.
 */
#include "engine/ui/UiWalk.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

// Rectangles that don't overlap give zero size, not a negative one: x spans 0..10 and 20..30 give
// x0 = 20, x1 = 10 and a width of 0.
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

// The clip rectangle has no meaning until clipped is set, so the first mask replaces it and later
// ones can only shrink it. Nested softness doesn't add up; the larger value wins on each axis.
void Clip(UiState& state, const Rect& rect, Vec2 softness) {
    state.clip = state.clipped ? Intersect(state.clip, rect) : rect;
    state.softness = {std::max(state.softness.x, softness.x), std::max(state.softness.y, softness.y)};
    state.clipped = true;
}

// The enabled UI components of one object of an active hierarchy, cast once per walk.
class ObjectUi {
public:
    // Expects the caller to have checked that the object is active, since only the component's own
    // enabled flag is tested here.
    explicit ObjectUi(const GameObject& go) {
        const Component* transform = &go.GetTransform();
        for (auto& c : go.Components()) {
            if (c.get() == transform || !c->Enabled())
                continue;
            auto* b = dynamic_cast<UIBehaviour*>(c.get());
            if (!b || b->UiRoles() == 0)
                continue;
            roles_ |= b->UiRoles();
            if (count_ < inline_.size())
                inline_[count_++] = b;
            else
                overflow_.push_back(b);
        }
    }
    bool Has(unsigned role) const { return (roles_ & role) != 0; }
    template <class F>
    void ForEach(unsigned role, F f) const {
        if (!Has(role))
            return;
        // Overflow fills only once the inline slots are full, so running through the inline ones
        // first keeps component order: of 8 matches, 6 are inline and 2 follow.
        for (std::size_t i = 0; i < count_; ++i) {
            if (inline_[i]->UiRoles() & role)
                f(*inline_[i]);
        }
        for (UIBehaviour* b : overflow_) {
            if (b->UiRoles() & role)
                f(*b);
        }
    }

private:
    // Raw pointers to components the object owns, so a callback must not destroy components of the
    // object being visited.
    std::array<UIBehaviour*, 6> inline_{};
    std::size_t count_ = 0;
    std::vector<UIBehaviour*> overflow_;
    unsigned roles_ = 0;
};

void ApplyMask(UiState& state, const UIBehaviour& mask, const RectTransform& rt) {
    if (dynamic_cast<const Mask*>(&mask)) {
        Clip(state, WorldBounds(rt), {});
        return;
    }
    auto* soft = dynamic_cast<const RectMask2D*>(&mask);
    if (!soft)
        return;
    Rect r = rt.GetRect();
    // Padding is left, bottom, right, top in x, y, z, w. A width of 100 with x = 10 and z = 20
    // leaves 70, starting 10 in; padding larger than the rectangle collapses it to zero size.
    Vec4 pad = soft->Padding();
    Rect inner{r.x + pad.x, r.y + pad.y, std::max(0.0f, r.width - pad.x - pad.z),
               std::max(0.0f, r.height - pad.y - pad.w)};
    const Mat4& m = rt.LocalToWorld();
    std::array<Vec3, 4> corners{
        m.MultiplyPoint({inner.x, inner.y, 0}), m.MultiplyPoint({inner.x, inner.YMax(), 0}),
        m.MultiplyPoint({inner.XMax(), inner.YMax(), 0}), m.MultiplyPoint({inner.XMax(), inner.y, 0})};
    // Softness is in the mask's units; the clip is in screen pixels.
    Vec3 unit = m.MultiplyVector({1, 1, 0});
    // The absolute value matters because a mirrored or turned mask gives negative components; a
    // scale of -2 still doubles the softness.
    Vec2 softness{soft->Softness().x * std::abs(unit.x), soft->Softness().y * std::abs(unit.y)};
    Clip(state, BoundsOf(corners), softness);
}

void Walk(GameObject& go, UiState state, const Canvas& root,
          const std::function<void(Graphic&, const UiState&)>& visit) {
    // ActiveSelf is enough here: WalkCanvas checked the canvas's ancestors, and an inactive parent
    // is never descended from.
    if (!go.ActiveSelf())
        return;
    ObjectUi ui(go);
    bool separate = false;
    // The canvas being walked is exempt, since a sorting root would otherwise end its own walk at
    // once. A disabled nested canvas isn't in the list, so its graphics are drawn as part of this
    // one.
    if (&go != &root.GetGameObject()) {
        ui.ForEach(UIBehaviour::kCanvas,
                   [&](UIBehaviour& b) { separate = separate || static_cast<Canvas&>(b).IsSortingRoot(); });
    }
    if (separate)
        return;
    ui.ForEach(UIBehaviour::kCanvasGroup,
               [&](UIBehaviour& b) { state.group.Apply(static_cast<CanvasGroup&>(b)); });
    if (ui.Has(UIBehaviour::kGraphic)) {
        // The hide flag goes into a copy, because state is passed on to the children and they must
        // stay visible.
        UiState own = state;
        ui.ForEach(UIBehaviour::kMask, [&](UIBehaviour& b) {
            if (!static_cast<Mask&>(b).ShowMaskGraphic())
                own.drawOwnGraphic = false;
        });
        ui.ForEach(UIBehaviour::kGraphic, [&](UIBehaviour& b) { visit(static_cast<Graphic&>(b), own); });
    }
    // Done after the visit so that a mask clips its children but not the graphic on its own
    // object.
    if (auto* rt = dynamic_cast<RectTransform*>(&go.GetTransform())) {
        ui.ForEach(UIBehaviour::kMask | UIBehaviour::kRectMask,
                   [&](UIBehaviour& b) { ApplyMask(state, b, *rt); });
    }
    for (Transform* child : go.GetTransform().Children())
        Walk(child->GetGameObject(), state, root, visit);
}

}  // namespace

Rect WorldBounds(const RectTransform& rt) {
    return BoundsOf(rt.WorldCorners());
}

// Can be called outside a walk, so it checks activity through the whole hierarchy. An object
// without a RectTransform has no area to clip to and changes nothing.
void UiState::ApplyMasks(const GameObject& object) {
    auto* rt = dynamic_cast<RectTransform*>(&object.GetTransform());
    if (!rt)
        return;
    for (auto& c : object.Components()) {
        auto* b = dynamic_cast<UIBehaviour*>(c.get());
        if (b && b->IsActiveAndEnabled() && (b->UiRoles() & (UIBehaviour::kMask | UIBehaviour::kRectMask)))
            ApplyMask(*this, *b, *rt);
    }
}

UiState UiState::Of(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const GameObject* go = &object; go; go = go->Parent())
        chain.push_back(go);
    UiState state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        state.group.Apply(**it);
        // An object's own groups count towards its state but its own masks don't, as those clip
        // only what is below it.
        if (*it != &object)
            state.ApplyMasks(**it);
    }
    return state;
}

void WalkCanvas(Canvas& canvas, const std::function<void(Graphic&, const UiState&)>& visit) {
    GameObject& go = canvas.GetGameObject();
    if (!go.ActiveInHierarchy())
        return;
    // Starts from the parent because Walk folds in the canvas object's own groups; starting at the
    // canvas would apply them twice. Of leaves out the masks of the object it is given, so the
    // parent's are added separately.
    UiState start = go.Parent() ? UiState::Of(*go.Parent()) : UiState{};
    if (go.Parent())
        start.ApplyMasks(*go.Parent());
    Walk(go, start, canvas, visit);
}

}  // namespace engine::ui

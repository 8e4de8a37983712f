/*
 * Works out a rectangle and its pivot position from the parent's rectangle, the anchors, the pivot
 * and sizeDelta_, and caches the results in rect_ and anchorReference_. EnsureSynced fills both
 * caches on first use, so it has to run before either is read. Setters that alter the geometry go
 * through ChangeKeepingAnchoredPosition, which ends in AfterGeometryChange. That recomputes rect_
 * and calls Resync on the children, which do the same for theirs, so a change travels down until a
 * rectangle comes out equal.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

namespace {

float& At(Vec2& v, Axis axis) {
    return axis == Axis::Horizontal ? v.x : v.y;
}

}  // namespace

// Without a RectTransform parent this is an empty rectangle at the origin: the anchor reference
// becomes (0, 0) and the size is sizeDelta_ alone.
Rect RectTransform::ParentRect() const {
    auto* parent = dynamic_cast<const RectTransform*>(Parent());
    return parent ? parent->GetRect() : Rect{};
}

Vec2 RectTransform::ComputeAnchorReference() const {
    Rect p = ParentRect();
    float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    return {p.x + p.width * ax, p.y + p.height * ay};
}

void RectTransform::EnsureSynced() const {
    if (synced_)
        return;
    auto* self = const_cast<RectTransform*>(this);
    // Set before the work below, so that a call back into this object during it returns at once
    // instead of adding the reference a second time.
    self->synced_ = true;
    // Whatever local position was set before is taken as the anchored position.
    self->anchorReference_ = ComputeAnchorReference();
    Vec3 local = LocalPosition();
    self->SetLocalPosition({anchorReference_.x + local.x, anchorReference_.y + local.y, local.z});
    Rect p = ParentRect();
    // With an 800 wide parent, anchors 0 to 1 and a sizeDelta_ of -20, the width is 780.
    Vec2 size{p.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
              p.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    self->rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::Awake() {
    EnsureSynced();
}

Rect RectTransform::GetRect() const {
    EnsureSynced();
    return rect_;
}

Vec2 RectTransform::Size() const {
    Rect r = GetRect();
    return {r.width, r.height};
}

// Derived from the local position on every call, so a move made through Transform shows up here
// without extra bookkeeping.
Vec2 RectTransform::AnchoredPosition() const {
    EnsureSynced();
    return LocalPosition().XY() - anchorReference_;
}

// The bottom-left corner measured from the anchorMin_ point: the anchors' span cancels out, which
// leaves just sizeDelta_ and the pivot.
Vec2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - Vec2::Scale(sizeDelta_, pivot_);
}

Vec2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Vec2::Scale(sizeDelta_, Vec2{1, 1} - pivot_);
}

void RectTransform::AfterGeometryChange() {
    Rect p = ParentRect();
    Vec2 size{p.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
              p.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    Rect rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    // An equal rectangle ends the walk down the hierarchy, because the children's references
    // depend on nothing else here.
    if (rect == rect_)
        return;
    // A pivot change shifts the rectangle without resizing it; children must still follow, but no
    // size change is reported.
    bool resized = rect.width != rect_.width || rect.height != rect_.height;
    rect_ = rect;
    // Children are brought up to date before the components are told, so a callback that reads
    // them sees the new layout.
    for (Transform* child : Children()) {
        if (auto* rt = dynamic_cast<RectTransform*>(child))
            rt->Resync();
    }
    if (!resized)
        return;
    ++dimensionsVersion_;
    for (auto& c : GetGameObject().Components()) {
        if (auto* b = dynamic_cast<UIBehaviour*>(c.get()))
            b->OnRectTransformDimensionsChange();
    }
}

void RectTransform::Resync() {
    if (!synced_) {
        EnsureSynced();
        return;
    }
    Vec2 reference = ComputeAnchorReference();
    // Moving the local position by the same amount as the reference leaves their difference, the
    // anchored position, unchanged.
    Vec2 delta = reference - anchorReference_;
    anchorReference_ = reference;
    if (delta != Vec2{})
        SetLocalPosition(LocalPosition() + Vec3{delta.x, delta.y, 0});
    // Needed even when the reference stood still: a stretched child with a centred pivot keeps its
    // reference when the parent grows evenly, yet its size changes.
    AfterGeometryChange();
}

template <class Change>
void RectTransform::ChangeKeepingAnchoredPosition(Change change) {
    // Read before the change, while the old reference still matches the local position. Keeping
    // this value means that a pivot change moves the rectangle: with point anchors and a width of
    // 100, going from pivot 0.5 to 0 turns the local span -50..50 into 0..100.
    Vec2 anchored = AnchoredPosition();
    change();
    anchorReference_ = ComputeAnchorReference();
    Vec3 local = LocalPosition();
    Vec3 wanted{anchorReference_.x + anchored.x, anchorReference_.y + anchored.y, local.z};
    if (wanted != local)
        SetLocalPosition(wanted);
    AfterGeometryChange();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    ChangeKeepingAnchoredPosition([&] { anchorMin_ = v; });
}

void RectTransform::SetAnchorMax(Vec2 v) {
    ChangeKeepingAnchoredPosition([&] { anchorMax_ = v; });
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    // Both anchors change in one step, so children and callbacks don't see a half-applied pair.
    ChangeKeepingAnchoredPosition([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}

void RectTransform::SetPivot(Vec2 v) {
    ChangeKeepingAnchoredPosition([&] { pivot_ = v; });
}

void RectTransform::SetSizeDelta(Vec2 v) {
    ChangeKeepingAnchoredPosition([&] { sizeDelta_ = v; });
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    EnsureSynced();
    Vec3 local = LocalPosition();
    Vec3 wanted{anchorReference_.x + v.x, anchorReference_.y + v.y, local.z};
    if (wanted != local)
        SetLocalPosition(wanted);
}

// Moves the bottom-left corner and leaves the opposite one in place. With pivot 0.5, sizeDelta_
// 100 and anchored position 0, OffsetMin is -50; setting -70 gives offset -20, anchored position
// -10 and sizeDelta_ 120, and OffsetMax is still 50.
void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 offset = v - OffsetMin();
    Vec2 anchored = AnchoredPosition() + Vec2::Scale(offset, Vec2{1, 1} - pivot_);
    SetSizeDelta(sizeDelta_ - offset);
    SetAnchoredPosition(anchored);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 offset = v - OffsetMax();
    Vec2 anchored = AnchoredPosition() + Vec2::Scale(offset, pivot_);
    SetSizeDelta(sizeDelta_ + offset);
    SetAnchoredPosition(anchored);
}

void RectTransform::Stretch() {
    SetAnchors({0, 0}, {1, 1});
    SetSizeDelta({0, 0});
    SetAnchoredPosition({0, 0});
}

std::array<Vec3, 4> RectTransform::LocalCorners() const {
    Rect r = GetRect();
    return {Vec3{r.x, r.y, 0}, Vec3{r.x, r.YMax(), 0}, Vec3{r.XMax(), r.YMax(), 0}, Vec3{r.XMax(), r.y, 0}};
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
    auto corners = LocalCorners();
    const Mat4& m = LocalToWorld();
    for (Vec3& c : corners)
        c = m.MultiplyPoint(c);
    return corners;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect p = ParentRect();
    Vec2 delta = sizeDelta_;
    float parentSpan = axis == Axis::Horizontal ? p.width * (anchorMax_.x - anchorMin_.x)
                                                : p.height * (anchorMax_.y - anchorMin_.y);
    // If the anchors span 400 of the parent, a wanted size of 300 stores -100.
    At(delta, axis) = size - parentSpan;
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    Axis axis = (edge == Edge::Top || edge == Edge::Bottom) ? Axis::Vertical : Axis::Horizontal;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    float anchor = fromEnd ? 1.0f : 0.0f;
    Vec2 min = anchorMin_, max = anchorMax_, delta = sizeDelta_;
    At(min, axis) = anchor;
    At(max, axis) = anchor;
    At(delta, axis) = size;
    Vec2 anchored = AnchoredPosition();
    float pivot = axis == Axis::Horizontal ? pivot_.x : pivot_.y;
    // The anchored position is that of the pivot, so its share of the size is added to the inset.
    // For the right edge, inset 10, size 100 and pivot 0.5 give -60, which puts the right side at
    // -10.
    At(anchored, axis) = fromEnd ? -inset - size * (1 - pivot) : inset + size * pivot;
    ChangeKeepingAnchoredPosition([&] {
        anchorMin_ = min;
        anchorMax_ = max;
        sizeDelta_ = delta;
    });
    SetAnchoredPosition(anchored);
}

Vec2 RectTransform::WorldToLocalPoint(Vec2 world) const {
    Mat4 inverse = WorldToLocal();
    Vec3 a = inverse.MultiplyPoint({world.x, world.y, 0});
    Vec3 b = inverse.MultiplyPoint({world.x, world.y, 1});
    // Where the line through the screen point along z meets the rectangle's plane.
    float dz = b.z - a.z;
    // A line parallel to the plane has no single crossing point, and dividing by dz would fail.
    if (dz == 0)
        return a.XY();
    float t = -a.z / dz;
    return (a + (b - a) * t).XY();
}

void RectTransform::OnTransformParentChanged() {
    if (!synced_) {
        EnsureSynced();
        return;
    }
    // Unlike Resync, this takes the new reference without moving the transform, so the anchored
    // position is what changes.
    anchorReference_ = ComputeAnchorReference();
    AfterGeometryChange();
}

}  // namespace engine::ui

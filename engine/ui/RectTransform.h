#pragma once

#include <array>

#include "engine/core/Transform.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

// A transform that places a rectangle relative to its parent's rectangle. Anchors are fractions of
// the parent rectangle; the anchored position is the pivot's offset from the anchor reference point;
// the size is the anchors' span of the parent plus sizeDelta. Local space is y up, in the canvas's
// units; the rectangle is (-pivot * size, size).
//
// The local position stays what Transform reports and sets (so SetLocalPosition and SetPosition move
// the rectangle); when the parent's rectangle changes, children keep their anchored positions.
// Reparenting keeps the local (or world) position as Transform does. Any phase.
class RectTransform : public Transform {
public:
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    Vec2 AnchoredPosition() const;
    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;

    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Fills the parent: anchors (0, 0)-(1, 1), no offsets.
    void Stretch();

    // The rectangle in local space.
    Rect GetRect() const;
    Vec2 Size() const;
    // Corners in local and world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> LocalCorners() const;
    std::array<Vec3, 4> WorldCorners() const;

    // Makes the rectangle this wide or high without moving its anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Pins one axis to an edge of the parent at an inset, with a size (what layout groups use).
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // A point in the canvas's world space (screen pixels for screen-space canvases) in local space.
    Vec2 WorldToLocalPoint(Vec2 world) const;
    bool ContainsWorldPoint(Vec2 world) const { return GetRect().Contains(WorldToLocalPoint(world)); }

    // Bumps whenever the size of the rectangle changes.
    std::uint64_t DimensionsVersion() const { return dimensionsVersion_; }

protected:
    void Awake() override;
    void OnTransformParentChanged() override;

private:
    Rect ParentRect() const;
    Vec2 ComputeAnchorReference() const;
    void EnsureSynced() const;
    // Applies a change of anchors, pivot or size while keeping the anchored position.
    template <class Change>
    void ChangeKeepingAnchoredPosition(Change change);
    // Follows a new anchor reference and reports a new size down the hierarchy.
    void Resync();
    void AfterGeometryChange();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 anchorReference_;
    mutable bool synced_ = false;
    Rect rect_;
    std::uint64_t dimensionsVersion_ = 1;
};

}  // namespace engine::ui

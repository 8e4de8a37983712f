/*
 * A group here has two roles: it reports its own size to the parent above and places its children
 * inside itself. The base holds the child list, padding, alignment and totals per axis; the
 * derived groups fill the totals in the input passes and place the children in the set passes.
 * Setters, and the callbacks for a new size or changed children, only mark the layout, so children
 * stay where they are until the rebuild. Calling a pass out of the rebuild's order would work on
 * an old child list or old totals.
 */
#pragma once

#include <vector>

#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

// Padding in canvas units.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
};

// Base of the groups that place their active children (those not ignoring layout). Children are
// anchored to the group's top-left corner and placed from its top and left edges.
class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
public:
    RectOffset Padding() const { return padding_; }
    void SetPadding(RectOffset p) {
        padding_ = p;
        SetDirty();
    }
    TextAnchor ChildAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a) {
        childAlignment_ = a;
        SetDirty();
    }

    void CalculateLayoutInputHorizontal() override;
    // These getters return what the last input passes stored, so after a change they give the old
    // sizes until the next rebuild.
    float MinWidth() const override { return totalMin_[0]; }
    float PreferredWidth() const override { return totalPreferred_[0]; }
    float FlexibleWidth() const override { return totalFlexible_[0]; }
    float MinHeight() const override { return totalMin_[1]; }
    float PreferredHeight() const override { return totalPreferred_[1]; }
    float FlexibleHeight() const override { return totalFlexible_[1]; }

    // Non-owning pointers gathered by the last horizontal input pass; a child added since then is
    // not among them.
    const std::vector<RectTransform*>& RectChildren() const { return rectChildren_; }
    void SetDirty();

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    // A new size changes the space that the children share, so they have to be placed again.
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void OnTransformChildrenChanged() override { SetDirty(); }

    // Callers pass min and preferred with the padding included; the flexible value is a weight
    // without it.
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float GetTotalMin(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferred(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexible(int axis) const { return totalFlexible_[axis]; }
    // 0 for left or top, 0.5 centre, 1 right or bottom.
    float GetAlignmentOnAxis(int axis) const;
    // Where content of this size starts on an axis, with the alignment's share of the surplus.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // This overload passes the child's present size delta on as its size; the other one sets a new
    // size. In both, pos is the distance from the parent's left or top edge.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    Vec2 OwnSize() const;

private:
    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    std::vector<RectTransform*> rectChildren_;
    // Index 0 is horizontal and 1 vertical.
    float totalMin_[2] = {0, 0};
    float totalPreferred_[2] = {0, 0};
    float totalFlexible_[2] = {0, 0};
};

// Children in a row or a column, with spacing; the group can set the children's sizes from their
// layout elements and hand out surplus space to the flexible ones.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return spacing_; }
    void SetSpacing(float s) {
        spacing_ = s;
        SetDirty();
    }
    bool ChildForceExpandWidth() const { return forceExpand_[0]; }
    bool ChildForceExpandHeight() const { return forceExpand_[1]; }
    void SetChildForceExpand(bool width, bool height) {
        forceExpand_[0] = width;
        forceExpand_[1] = height;
        SetDirty();
    }
    bool ChildControlWidth() const { return controlSize_[0]; }
    bool ChildControlHeight() const { return controlSize_[1]; }
    void SetChildControlSize(bool width, bool height) {
        controlSize_[0] = width;
        controlSize_[1] = height;
        SetDirty();
    }

protected:
    // Here axis is the one being worked on and isVertical the stacking direction, so a column also
    // calls these with axis 0 for its widths.
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    // Measuring and placing both take a child's sizes from here, which keeps the stored totals in
    // line with the slots handed out.
    void GetChildSizes(const RectTransform& child, int axis, float& min, float& preferred,
                       float& flexible) const;

    float spacing_ = 0;
    // With both defaults on, children are resized to share the surplus on both axes, even those
    // that report no flexible size.
    bool forceExpand_[2] = {true, true};
    bool controlSize_[2] = {true, true};
};

// A row adds up its children's widths and takes its height from the tallest one.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override {
        // Gathers the children before they are measured; CalcAlongAxis would otherwise run over
        // the list of the previous rebuild.
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, false);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

// A column adds up its children's heights and takes its width from the widest one.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

// The order matters, because the grid computes the corner's side from the number of the value.
enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
// When cells are placed, Flexible takes both counts from the group's size, while a fixed mode sets
// one count and derives the other from the number of children.
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Children in cells of one size, filled along the start axis from the start corner.
class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 CellSize() const { return cellSize_; }
    void SetCellSize(Vec2 s) {
        cellSize_ = s;
        SetDirty();
    }
    Vec2 Spacing() const { return spacing_; }
    void SetSpacing(Vec2 s) {
        spacing_ = s;
        SetDirty();
    }
    GridCorner StartCorner() const { return startCorner_; }
    void SetStartCorner(GridCorner c) {
        startCorner_ = c;
        SetDirty();
    }
    GridAxis StartAxis() const { return startAxis_; }
    void SetStartAxis(GridAxis a) {
        startAxis_ = a;
        SetDirty();
    }
    GridConstraint Constraint() const { return constraint_; }
    void SetConstraint(GridConstraint c, int count = 2) {
        constraint_ = c;
        // The count is used as a divisor, so it is raised to at least 1. Under Flexible it is
        // stored but not read.
        constraintCount_ = count < 1 ? 1 : count;
        SetDirty();
    }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    void SetCellsAlongAxis(int axis);
    int CellsThatFit(int axis) const;

    Vec2 cellSize_{100, 100};
    Vec2 spacing_{};
    GridCorner startCorner_ = GridCorner::UpperLeft;
    GridAxis startAxis_ = GridAxis::Horizontal;
    GridConstraint constraint_ = GridConstraint::Flexible;
    int constraintCount_ = 2;
};

}  // namespace engine::ui

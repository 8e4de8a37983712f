/*
 * Measures the children of a group for the parent above, then places them in a row, a column or a
 * grid. The horizontal input pass gathers the children into one list that the three later passes
 * reuse, so it has to run first. The input passes store totals per axis, and rows and columns read
 * them back when placing, together with the size the group really got. The grid works out its cell
 * counts again instead.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine::ui {

namespace {

float Get(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

Axis AxisOf(int axis) {
    return axis == 0 ? Axis::Horizontal : Axis::Vertical;
}

// One enabled ignorer that says yes is enough to leave the object out; a disabled one is not
// asked.
bool IgnoresLayout(const GameObject& go) {
    for (auto& c : go.Components()) {
        auto* ignorer = dynamic_cast<ILayoutIgnorer*>(c.get());
        if (ignorer && c->IsActiveAndEnabled() && ignorer->IgnoreLayout())
            return true;
    }
    return false;
}

}  // namespace

void LayoutGroup::SetDirty() {
    if (auto* rt = GetRectTransform())
        LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // The list survives from the previous rebuild, so without clearing it the children would be
    // listed twice.
    rectChildren_.clear();
    for (Transform* child : GetTransform().Children()) {
        auto* rt = dynamic_cast<RectTransform*>(child);
        if (rt && rt->GetGameObject().ActiveInHierarchy() && !IgnoresLayout(rt->GetGameObject()))
            rectChildren_.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    totalMin_[axis] = min;
    totalPreferred_[axis] = preferred;
    totalFlexible_[axis] = flexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    // Reads the enum's number as three columns per row: value 5 gives 5 % 3 = 2, so 1.0
    // horizontally, and 5 / 3 = 1, so 0.5 vertically.
    int a = static_cast<int>(childAlignment_);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

Vec2 LayoutGroup::OwnSize() const {
    auto* rt = GetRectTransform();
    return rt ? rt->Size() : Vec2{};
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding_.Horizontal() : padding_.Vertical());
    // With a width of 200, padding of 10 on both sides and content of 100, the surplus is 80 and
    // centring starts at 10 + 40 = 50. Content that is too large makes the surplus negative, so
    // centred content overhangs both sides equally.
    float surplus = Get(OwnSize(), axis) - required;
    return (axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, Get(child.SizeDelta(), axis));
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? Edge::Left : Edge::Top, pos, size);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, float& min,
                                                    float& preferred, float& flexible) const {
    // Without size control the child's present size is both minimum and preferred, so its slot is
    // never smaller than the child.
    if (!controlSize_[axis]) {
        min = Get(child.SizeDelta(), axis);
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, AxisOf(axis));
        preferred = LayoutUtility::GetPreferredSize(child, AxisOf(axis));
        flexible = LayoutUtility::GetFlexibleSize(child, AxisOf(axis));
    }
    // A child without flexibility now counts as 1 and shares the surplus, while one that asks for
    // 2 keeps its 2.
    if (forceExpand_[axis])
        flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float padding = axis == 0 ? Padding().Horizontal() : Padding().Vertical();
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
    // True when this axis runs across the stacking direction: axis 1 for a row, axis 0 for a
    // column.
    bool alongOtherAxis = isVertical != (axis == 1);
    const auto& children = RectChildren();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, min, preferred, flexible);
        if (alongOtherAxis) {
            // Across the stack the largest child decides: with a total padding of 10, minimums of
            // 30 and 50 give 60.
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    // The loop added one spacing per child, which is one too many: three children of 50 with
    // spacing 10 reach 180, and 170 is right. An empty group added none, hence the check.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    float size = Get(OwnSize(), axis);
    float padding = axis == 0 ? Padding().Horizontal() : Padding().Vertical();
    bool alongOtherAxis = isVertical != (axis == 1);
    float alignment = GetAlignmentOnAxis(axis);
    const auto& children = RectChildren();
    if (alongOtherAxis) {
        float inner = size - padding;
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(*child, axis, min, preferred, flexible);
            // A flexible child may fill the inner space, another stops at its preferred size: with
            // size 200, inner 180, minimum 20 and preferred 100 they get 180 and 100. Taking the
            // maximum with min keeps the upper bound from falling below the lower one, which
            // std::clamp requires.
            float required =
                std::clamp(inner, min, flexible > 0 ? std::max(min, size) : std::max(min, preferred));
            float start = GetStartOffset(axis, required);
            if (controlSize_[axis]) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                // The child keeps its own size and is aligned within its slot: a child of 100 in a
                // slot of 180 moves by 40 when centred.
                float inCell = (required - Get(child->SizeDelta(), axis)) * alignment;
                SetChildAlongAxis(*child, axis, start + inCell);
            }
        }
        return;
    }
    float pos = axis == 0 ? Padding().left : Padding().top;
    float flexibleMultiplier = 0;
    float surplus = size - GetTotalPreferred(axis);
    // Space beyond the preferred total either shifts the whole stack by the alignment or, if some
    // child is flexible, is shared out. A surplus of 90 over a total flexibility of 3 gives 30 per
    // unit, so a child with 2 grows by 60.
    if (surplus > 0) {
        // The preferred total already contains the padding and GetStartOffset adds it again, so it
        // is taken off for that call.
        if (GetTotalFlexible(axis) == 0)
            pos = GetStartOffset(axis, GetTotalPreferred(axis) - padding);
        else
            flexibleMultiplier = surplus / GetTotalFlexible(axis);
    }
    float minMaxLerp = 0;
    // Between the two totals the children grow by the same fraction: totals of 100 and 200 in a
    // size of 150 give 0.5, so a child ranging from 20 to 60 gets 40. Below the minimum total the
    // fraction stays 0 and the children overflow. Equal totals would divide by zero.
    if (GetTotalMin(axis) != GetTotalPreferred(axis))
        minMaxLerp = Clamp01((size - GetTotalMin(axis)) / (GetTotalPreferred(axis) - GetTotalMin(axis)));
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, min, preferred, flexible);
        float childSize = Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (controlSize_[axis]) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            float inCell = (childSize - Get(child->SizeDelta(), axis)) * alignment;
            SetChildAlongAxis(*child, axis, pos + inCell);
        }
        pos += childSize + spacing_;
    }
}

int GridLayoutGroup::CellsThatFit(int axis) const {
    float cell = Get(cellSize_, axis) + Get(spacing_, axis);
    if (cell <= 0)
        return INT_MAX;
    float padding = axis == 0 ? Padding().Horizontal() : Padding().Vertical();
    // The last cell needs no spacing after it, so one spacing is added to the room. The small
    // extra keeps a rounding error from losing a cell that just fits: 320 wide with cells of 100
    // and spacing 10 gives 330.001 / 110, so 3.
    float space = Get(OwnSize(), axis) - padding + Get(spacing_, axis) + 0.001f;
    return std::max(1, static_cast<int>(std::floor(space / cell)));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int count = static_cast<int>(RectChildren().size());
    int minColumns, preferredColumns;
    if (constraint_ == GridConstraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount_;
    } else if (constraint_ == GridConstraint::FixedRowCount) {
        // Taking 0.001 off before rounding up keeps a rounding error from adding a column: with 2
        // rows, 6 children give 3 columns and 7 give 4.
        minColumns = preferredColumns =
            static_cast<int>(std::ceil(count / static_cast<float>(constraintCount_) - 0.001f));
    } else {
        minColumns = 1;
        // Prefers a nearly square grid: 7 children have a root of about 2.65, so 3 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    float pad = Padding().Horizontal();
    // The flexible value of -1 is no opinion, so the grid itself asks for no share of a surplus.
    SetLayoutInputForAxis(pad + (cellSize_.x + spacing_.x) * minColumns - spacing_.x,
                          pad + (cellSize_.x + spacing_.x) * preferredColumns - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int count = static_cast<int>(RectChildren().size());
    int minRows;
    if (constraint_ == GridConstraint::FixedColumnCount) {
        minRows = static_cast<int>(std::ceil(count / static_cast<float>(constraintCount_) - 0.001f));
    } else if (constraint_ == GridConstraint::FixedRowCount) {
        minRows = constraintCount_;
    } else {
        // Reads the width that the horizontal set pass has already settled, so the height follows
        // from it: 7 children in 3 columns need 3 rows.
        int columns = CellsThatFit(0);
        minRows = static_cast<int>(std::ceil(count / static_cast<float>(columns)));
    }
    float space = Padding().Vertical() + (cellSize_.y + spacing_.y) * minRows - spacing_.y;
    SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = RectChildren();
    if (axis == 0) {
        // The horizontal pass only sizes the cells; the vertical pass places them.
        for (RectTransform* child : children) {
            child->SetAnchors({0, 1}, {0, 1});
            child->SetSizeDelta(cellSize_);
        }
        return;
    }
    int count = static_cast<int>(children.size());
    int cellsX = 1, cellsY = 1;
    if (constraint_ == GridConstraint::FixedColumnCount) {
        cellsX = constraintCount_;
        if (count > cellsX)
            cellsY = count / cellsX + (count % cellsX > 0 ? 1 : 0);
    } else if (constraint_ == GridConstraint::FixedRowCount) {
        cellsY = constraintCount_;
        if (count > cellsY)
            cellsX = count / cellsY + (count % cellsY > 0 ? 1 : 0);
    } else {
        cellsX = CellsThatFit(0);
        cellsY = CellsThatFit(1);
    }
    // Depends on the order of GridCorner: the remainder picks the right side and the quotient the
    // bottom, so LowerRight, 3, gives 1 and 1.
    int cornerX = static_cast<int>(startCorner_) % 2;
    int cornerY = static_cast<int>(startCorner_) / 2;
    int perMainAxis, actualX, actualY;
    auto ceilDiv = [](int a, int b) { return b <= 0 ? a : (a + b - 1) / b; };
    if (startAxis_ == GridAxis::Horizontal) {
        perMainAxis = cellsX;
        // Counts only the columns and rows in use, so that the alignment moves the occupied block:
        // 4 children with room for 6 columns give 4 by 1. The inner maximum keeps the clamp bounds
        // valid when there are no children.
        actualX = std::clamp(cellsX, 1, std::max(1, count));
        actualY = std::clamp(cellsY, 1, std::max(1, ceilDiv(count, perMainAxis)));
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, std::max(1, count));
        actualX = std::clamp(cellsX, 1, std::max(1, ceilDiv(count, perMainAxis)));
    }
    Vec2 required{actualX * cellSize_.x + (actualX - 1) * spacing_.x,
                  actualY * cellSize_.y + (actualY - 1) * spacing_.y};
    Vec2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int x, y;
        // With 3 cells along the main axis, index 5 lands in column 2, row 1 when filling
        // horizontally, and in column 1, row 2 when filling vertically.
        if (startAxis_ == GridAxis::Horizontal) {
            x = i % perMainAxis;
            y = i / perMainAxis;
        } else {
            x = i / perMainAxis;
            y = i % perMainAxis;
        }
        // Starting from the right or the bottom mirrors the index within the used cells: in 3
        // columns, column 0 becomes 2.
        if (cornerX == 1)
            x = actualX - 1 - x;
        if (cornerY == 1)
            y = actualY - 1 - y;
        SetChildAlongAxis(*children[i], 0, start.x + (cellSize_.x + spacing_.x) * x, cellSize_.x);
        SetChildAlongAxis(*children[i], 1, start.y + (cellSize_.y + spacing_.y) * y, cellSize_.y);
    }
}

}  // namespace engine::ui

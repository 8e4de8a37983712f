/*
 * Turns changed settings into rebuild marks, and gives a fitted rectangle its size when the layout
 * passes reach it.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/ui/LayoutRebuilder.h"

namespace engine::ui {

void LayoutElement::SetDirty() {
    if (auto* rt = GetRectTransform())
        LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void ContentSizeFitter::SetDirty() {
    if (auto* rt = GetRectTransform())
        LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void ContentSizeFitter::Fit(int axis) {
    auto* rt = GetRectTransform();
    // An Unconstrained axis returns before any size is set, so the rectangle keeps the size it has
    // there.
    if (!rt || fit_[axis] == FitMode::Unconstrained)
        return;
    Axis a = axis == 0 ? Axis::Horizontal : Axis::Vertical;
    float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, a)
                                                : LayoutUtility::GetPreferredSize(*rt, a);
    rt->SetSizeWithCurrentAnchors(a, size);
}

}  // namespace engine::ui

#pragma once

#include "engine/ui/RectTransform.h"

namespace engine::ui {

// Marks and runs layout rebuilds. A mark climbs to the outermost chain of layout groups above the
// rectangle and is rebuilt in the next Layout phase (or at once with ForceRebuildLayoutImmediate).
class LayoutRebuilder {
public:
    // Any phase.
    static void MarkLayoutForRebuild(RectTransform& rect);
    // Runs the four passes over the tree under root now.
    static void Rebuild(RectTransform& root);
    static void ForceRebuildLayoutImmediate(RectTransform& root) { Rebuild(root); }
};

// The combined opinions of the layout elements on one rectangle.
struct LayoutUtility {
    static float GetMinSize(const RectTransform& rect, Axis axis);
    // Never below the minimum.
    static float GetPreferredSize(const RectTransform& rect, Axis axis);
    static float GetFlexibleSize(const RectTransform& rect, Axis axis);
    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, Axis::Horizontal); }
    static float GetPreferredWidth(const RectTransform& rect) {
        return GetPreferredSize(rect, Axis::Horizontal);
    }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, Axis::Vertical); }
    static float GetPreferredHeight(const RectTransform& rect) {
        return GetPreferredSize(rect, Axis::Vertical);
    }
};

}  // namespace engine::ui

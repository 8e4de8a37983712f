#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

// What a pointer (one finger, or the mouse as finger 0) is doing over the UI. Positions are screen
// pixels, bottom-left origin, y up.
struct PointerEventData {
    int pointerId = 0;
    Vec2 position;
    Vec2 delta;
    Vec2 pressPosition;
    Vec2 scrollDelta;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The object under the pointer that got enter events, and those it entered on the way up.
    Ref<GameObject> pointerEnter;
    std::vector<Ref<GameObject>> hovered;
    // The object that took the press (handles down, or else click), and the one first hit.
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;
    bool eligibleForClick = false;
    bool dragging = false;
    // A handler may clear it in OnInitializePotentialDrag so the drag starts without a threshold.
    bool useDragThreshold = true;
    double clickTime = 0;
    int clickCount = 0;
    bool used = false;

    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace engine::ui

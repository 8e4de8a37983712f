#pragma once

#include <functional>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Canvas;
class Graphic;

// What the hierarchy above a graphic does to it: groups, and the clip of the masks around it in the
// canvas's world space (screen pixels, y up).
struct UiState {
    GroupState group;
    bool clipped = false;
    Rect clip;
    Vec2 softness;
    // Cleared under a mask that hides its own graphic; only the graphic on that object is affected.
    bool drawOwnGraphic = true;

    // Folds in the clip of the masks on an object (for its children).
    void ApplyMasks(const GameObject& object);
    // The state at an object, walking up from it.
    static UiState Of(const GameObject& object);
};

// Visits the graphics of a sorting canvas in drawing order (hierarchy order, depth first), with the
// state each one is drawn under. Inactive objects, disabled graphics and nested canvases that sort
// on their own are skipped.
void WalkCanvas(Canvas& canvas, const std::function<void(Graphic&, const UiState&)>& visit);

// The screen-axis bounding box of a rectangle's world corners.
Rect WorldBounds(const class RectTransform& rt);

}  // namespace engine::ui

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class RectTransform;

// Base of the UI components: they live on objects with a RectTransform and hear when its size
// changes.
class UIBehaviour : public Component {
public:
    // What the canvas walk needs to know about a UI component without casting it each frame.
    enum Role : unsigned { kGraphic = 1, kCanvas = 2, kCanvasGroup = 4, kMask = 8, kRectMask = 16 };
    virtual unsigned UiRoles() const { return 0; }

    // The object's RectTransform; null only on an object created without one.
    RectTransform* GetRectTransform() const;
    // Active and enabled, the way UI code asks before it reacts.
    bool IsActive() const { return IsActiveAndEnabled(); }

protected:
    friend class RectTransform;
    // The width or height of the object's rectangle changed (any phase).
    virtual void OnRectTransformDimensionsChange() {}

private:
    mutable RectTransform* rectTransform_ = nullptr;
    mutable bool rectTransformKnown_ = false;
};

}  // namespace engine::ui

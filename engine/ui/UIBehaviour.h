#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class RectTransform;

// Base of the UI components: they live on objects with a RectTransform and hear when its size
// changes.
class UIBehaviour : public Component {
public:
    // The object's RectTransform; null only on an object created without one.
    RectTransform* GetRectTransform() const;
    // Active and enabled, the way UI code asks before it reacts.
    bool IsActive() const { return IsActiveAndEnabled(); }

protected:
    friend class RectTransform;
    // The width or height of the object's rectangle changed (any phase).
    virtual void OnRectTransformDimensionsChange() {}
};

}  // namespace engine::ui

#pragma once

#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

// Clips the object's children to its rectangle (its bounding box on screen). The graphic on the mask's
// own object is drawn only when showMaskGraphic is set, and still catches ray casts.
class Mask : public UIBehaviour {
public:
    unsigned UiRoles() const override { return kMask; }
    bool ShowMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool value) { showMaskGraphic_ = value; }

private:
    bool showMaskGraphic_ = true;
};

// Clips the object's children to its rectangle shrunk by padding (left, bottom, right, top, in local
// units; they may be animated, they are read at every draw), fading the edges over softness units.
// Children entirely outside are not drawn.
class RectMask2D : public UIBehaviour {
public:
    unsigned UiRoles() const override { return kRectMask; }
    Vec4 Padding() const { return padding_; }
    void SetPadding(Vec4 padding) { padding_ = padding; }
    Vec2 Softness() const { return softness_; }
    void SetSoftness(Vec2 softness) { softness_ = softness; }

private:
    Vec4 padding_{};
    Vec2 softness_{};
};

}  // namespace engine::ui

/*
 * Stores the ring's colour before passing it to a lent sprite, so a colour set while hidden is
 * applied on the next appearance.
 */
#include "game/level/LinesGroupInformation.h"

namespace InLevel {

void LinesGroupInformation::SetColor(engine::Color color) {
    startColorPlan_ = color;
    if (engine::SpriteRenderer* ring = LentRing())
        ring->SetColor(color);
}

void LinesGroupInformation::Appear() {
    // The ring object is the default parent; without one, the group's own transform takes its
    // place.
    if (!ringRendererPlan.poolChildTransformPlan)
        ringRendererPlan.poolChildTransformPlan =
            judgeRingTransform ? judgeRingTransform : engine::Ref<engine::Transform>(&GetTransform());
    if (!ringRendererPlan.Borrow())
        return;
    if (engine::SpriteRenderer* ring = LentRing())
        ring->SetColor(startColorPlan_);
}

void LinesGroupInformation::Disappear() {
    ringRendererPlan.GiveBack();
}

}  // namespace InLevel

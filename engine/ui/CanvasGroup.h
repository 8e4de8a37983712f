#pragma once

#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

// Fades and gates a whole subtree: alphas multiply, interactable and blocksRaycasts combine with
// and, up to and including a group that ignores its parents.
class CanvasGroup : public UIBehaviour {
public:
    unsigned UiRoles() const override { return kCanvasGroup; }
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// What the groups above (and on) an object allow.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Folds in the active groups on one object (the walk goes from the top down).
    void Apply(const GameObject& object);
    void Apply(const CanvasGroup& group);
    // The state of an object, walking up from it.
    static GroupState Of(const GameObject& object);
};

}  // namespace engine::ui

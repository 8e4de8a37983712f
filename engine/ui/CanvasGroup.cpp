/*
 * Combines the canvas groups along an object's ancestors into one state, applied from the topmost
 * ancestor down to the object.
 */
#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace engine::ui {

void GroupState::Apply(const CanvasGroup& g) {
    // The reset drops what was folded in so far, including earlier groups on the same object,
    // hence the top-down order.
    if (g.IgnoreParentGroups())
        *this = GroupState{};
    // Two nested groups at 0.5 give 0.25.
    alpha *= g.Alpha();
    interactable = interactable && g.Interactable();
    blocksRaycasts = blocksRaycasts && g.BlocksRaycasts();
}

void GroupState::Apply(const GameObject& object) {
    for (auto& c : object.Components()) {
        auto* g = dynamic_cast<CanvasGroup*>(c.get());
        if (g && g->IsActiveAndEnabled())
            Apply(*g);
    }
}

GroupState GroupState::Of(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const GameObject* go = &object; go; go = go->Parent())
        chain.push_back(go);
    GroupState state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        state.Apply(**it);
    return state;
}

}  // namespace engine::ui

/*
 * Turns pointer, selection and interactability flags into one visual state and tints a graphic to
 * match. The event handlers set a flag and call ApplyState, which derives the state anew and
 * either sets the tint or starts a fade. Update advances the fade and also compares the derived
 * state with shownState_, which catches changes that arrive without an event.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/App.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

void Selectable::Awake() {
    // A graphic assigned before Awake is kept.
    if (!targetGraphic_)
        targetGraphic_ = Ref<Graphic>(GetGameObject().GetComponent<Graphic>());
}

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value)
        return;
    interactable_ = value;
    if (!value) {
        // The selection is given up just when this object holds it, so another control's selection
        // survives.
        if (auto* events = EventSystem::Current();
            events && events->CurrentSelectedGameObject() == &GetGameObject())
            events->SetSelectedGameObject(nullptr);
    }
    ApplyState(false);
}

bool Selectable::IsInteractable() const {
    return interactable_ && GroupState::Of(GetGameObject()).interactable;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    targetGraphic_ = Ref<Graphic>(graphic);
    ApplyState(true);
}

// The order of the tests is the priority. Pressed needs the pointer inside as well: sliding off
// while holding shows Selected or Normal, and sliding back shows Pressed again.
SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_)
        return SelectionState::Pressed;
    if (hasSelection_)
        return SelectionState::Selected;
    if (pointerInside_)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyState(bool instant) {
    SelectionState state = CurrentSelectionState();
    Graphic* g = targetGraphic_.Get();
    if (!g || transition_ != Transition::ColorTint) {
        // Recorded even with nothing to tint, or Update would see a difference and call this every
        // frame.
        shownState_ = state;
        return;
    }
    Color c = colors_.normal;
    switch (state) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            c = colors_.highlighted;
            break;
        case SelectionState::Pressed:
            c = colors_.pressed;
            break;
        case SelectionState::Selected:
            c = colors_.selected;
            break;
        case SelectionState::Disabled:
            c = colors_.disabled;
            break;
    }
    float m = colors_.colorMultiplier;
    c = {c.r * m, c.g * m, c.b * m, c.a * m};
    shownState_ = state;
    // A zero duration goes this way too, because Update divides by it.
    if (instant || colors_.fadeDuration <= 0) {
        fading_ = false;
        g->SetTint(c);
        return;
    }
    // Starts from the tint on show, so a fade that interrupts another continues without a jump.
    fadeFrom_ = g->Tint();
    fadeTo_ = c;
    fadeElapsed_ = 0;
    fading_ = true;
}

void Selectable::Update() {
    // Groups above may change interactability at any time.
    if (CurrentSelectionState() != shownState_)
        ApplyState(false);
    if (!fading_)
        return;
    Graphic* g = targetGraphic_.Get();
    if (!g) {
        fading_ = false;
        return;
    }
    fadeElapsed_ += static_cast<float>(Time::UnscaledDeltaTime());
    // Clamping makes the last step land exactly on fadeTo_; 0.05 of 0.1 seconds gives 0.5.
    float t = Clamp01(fadeElapsed_ / colors_.fadeDuration);
    g->SetTint(Color::Lerp(fadeFrom_, fadeTo_, t));
    if (t >= 1)
        fading_ = false;
}

void Selectable::OnEnable() {
    ApplyState(true);
}

void Selectable::OnDisable() {
    // Cleared so that enabling again doesn't start out pressed, highlighted or selected.
    pointerDown_ = false;
    pointerInside_ = false;
    hasSelection_ = false;
    ApplyState(true);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable())
        return;
    if (auto* events = EventSystem::Current())
        events->SetSelectedGameObject(&GetGameObject());
    pointerDown_ = true;
    ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Done without an IsInteractable check, so a control disabled while held doesn't stay pressed.
    pointerDown_ = false;
    ApplyState(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    // Tracked while not interactable as well, so the right state shows once interaction is allowed
    // again.
    pointerInside_ = true;
    ApplyState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyState(false);
}

void Selectable::OnSelect() {
    hasSelection_ = true;
    ApplyState(false);
}

void Selectable::OnDeselect() {
    hasSelection_ = false;
    ApplyState(false);
}

}  // namespace engine::ui

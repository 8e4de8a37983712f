/*
 * Switches a toggle on or off and lets its group turn the others off. Set changes the state, asks
 * the group whether the change stands, then updates the graphic and raises the event. A toggle is
 * in its group's list only while it is active, so the group's queries and switching pass over
 * disabled ones.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine::ui {

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = Ref<Graphic>(g);
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get())
        old->Unregister(this);
    group_ = Ref<ToggleGroup>(group);
    // An inactive toggle only remembers the group here; OnEnable registers it later.
    if (group && IsActive()) {
        group->Register(this);
        if (isOn_)
            group->NotifyToggleOn(*this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.Get()) {
        g->Register(this);
        if (isOn_)
            g->NotifyToggleOn(*this);
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group_.Get())
        g->Unregister(this);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get())
        g->Unregister(this);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic_.Get()) {
        Color c = g->Tint();
        c.a = isOn_ ? 1.0f : 0.0f;
        g->SetTint(c);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on)
        return;
    // Written before the group is asked, since AnyTogglesOn counts this toggle too.
    isOn_ = on;
    ToggleGroup* group = group_.Get();
    if (group && group->IsActive() && IsActive()) {
        // Turning off the last one on, where that is not allowed, puts isOn_ back to true. It then
        // differs from on, so no event is raised below.
        if (isOn_ || (!group->AnyTogglesOn() && !group->AllowSwitchOff())) {
            isOn_ = true;
            group->NotifyToggleOn(*this, notify);
        }
    }
    ShowGraphic();
    if (notify && isOn_ == on)
        onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActive() || !IsInteractable())
        return;
    SetIsOn(!isOn_);
}

void ToggleGroup::Register(Toggle* t) {
    for (auto& r : toggles_) {
        if (r.Get() == t)
            return;
    }
    toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.Get() == t; });
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& r) { return r && r->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_) {
        if (r && r->IsOn())
            out.push_back(r.Get());
    }
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool allow = allowSwitchOff_;
    // Otherwise Set would turn the last toggle straight back on.
    allowSwitchOff_ = true;
    for (auto& r : std::vector<Ref<Toggle>>(toggles_)) {
        if (Toggle* t = r.Get())
            t->Set(false, notify);
    }
    allowSwitchOff_ = allow;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // Listeners may register or unregister toggles, which would invalidate iterators into
    // toggles_, so the loop runs over a copy.
    for (auto& r : std::vector<Ref<Toggle>>(toggles_)) {
        Toggle* t = r.Get();
        if (!t || t == &toggle || !t->isOn_)
            continue;
        // Written directly, not through Set, so the group is not asked again for each toggle it
        // turns off.
        t->isOn_ = false;
        t->ShowGraphic();
        if (notify)
            t->onValueChanged.Invoke(false);
    }
}

}  // namespace engine::ui

/*
 * Finds the rectangle from which a change has to be laid out, runs the passes there and combines
 * the sizes that components report. A mark climbs through the parents that have an active group
 * and is then handed to the UISystem. Rebuild measures children first and places parents first,
 * once for widths and then once for heights, so heights can be measured against final widths. Only
 * enabled components take part in these steps.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

namespace {

template <class T>
std::vector<T*> Enabled(const GameObject& go) {
    std::vector<T*> out;
    for (auto& c : go.Components()) {
        auto* t = dynamic_cast<T*>(c.get());
        if (t && c->IsActiveAndEnabled())
            out.push_back(t);
    }
    return out;
}

bool HasGroup(const Transform* t) {
    auto* rt = dynamic_cast<const RectTransform*>(t);
    return rt && rt->GetGameObject().ActiveInHierarchy() &&
           !Enabled<ILayoutGroup>(rt->GetGameObject()).empty();
}

template <class Action>
void Calculate(RectTransform& rect, Action action) {
    GameObject& go = rect.GetGameObject();
    if (!go.ActiveInHierarchy())
        return;
    auto elements = Enabled<ILayoutElement>(go);
    // A subtree without layout elements or groups has no inputs to compute; deeper controllers are
    // their own roots.
    if (elements.empty() && !HasGroup(&rect))
        return;
    // Children go first, because a group's action reads the sizes that its children have just
    // computed.
    for (Transform* child : rect.Children()) {
        if (auto* rt = dynamic_cast<RectTransform*>(child))
            Calculate(*rt, action);
    }
    for (ILayoutElement* e : elements)
        action(*e);
}

template <class Action>
void Control(RectTransform& rect, Action action) {
    GameObject& go = rect.GetGameObject();
    if (!go.ActiveInHierarchy())
        return;
    // The descent ends at the first object without a controller, so controllers further down are
    // not reached from this root.
    auto controllers = Enabled<ILayoutController>(go);
    if (controllers.empty())
        return;
    // Self controllers settle the object's own size first, so that a group on the same object
    // places its children within the new size.
    for (ILayoutController* c : controllers) {
        if (dynamic_cast<ILayoutSelfController*>(c))
            action(*c);
    }
    for (ILayoutController* c : controllers) {
        if (!dynamic_cast<ILayoutSelfController*>(c))
            action(*c);
    }
    // Walks a copy of the list, so an action that changes the children cannot invalidate the loop.
    for (Transform* child : std::vector<Transform*>(rect.Children())) {
        if (auto* rt = dynamic_cast<RectTransform*>(child))
            Control(*rt, action);
    }
}

float Property(const RectTransform& rect, float (ILayoutElement::*get)() const, float fallback) {
    float value = fallback;
    int priority = -1000000;
    for (ILayoutElement* e : Enabled<ILayoutElement>(rect.GetGameObject())) {
        float v = (e->*get)();
        if (v < 0)
            continue;
        int p = e->LayoutPriority();
        // A higher priority replaces the value even with a smaller one, and equal priorities keep
        // the larger: 50 and 80 at priority 0 give 80, but adding a 30 at priority 1 gives 30.
        if (p > priority) {
            value = v;
            priority = p;
        } else if (p == priority && v > value) {
            value = v;
        }
    }
    return value;
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
    UISystem* ui = UISystem::Find();
    // With neither a UI system nor an app the mark is dropped.
    if (!ui) {
        if (!App::CurrentOrNull())
            return;
        ui = &UISystem::Current();
    }
    RectTransform* root = &rect;
    // The climb stops at the first parent without an active group, even if another group lies
    // further up.
    while (HasGroup(root->Parent()))
        root = static_cast<RectTransform*>(root->Parent());
    // With no group above it and no controller of its own, the rectangle has nothing to lay out.
    if (root == &rect && Enabled<ILayoutController>(rect.GetGameObject()).empty())
        return;
    ui->MarkLayoutRoot(*root);
}

void LayoutRebuilder::Rebuild(RectTransform& root) {
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

float LayoutUtility::GetMinSize(const RectTransform& rect, Axis axis) {
    return Property(rect, axis == Axis::Horizontal ? &ILayoutElement::MinWidth : &ILayoutElement::MinHeight,
                    0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, Axis axis) {
    float min = GetMinSize(rect, axis);
    float preferred = Property(
        rect, axis == Axis::Horizontal ? &ILayoutElement::PreferredWidth : &ILayoutElement::PreferredHeight,
        0);
    // A preferred size of 40 with a minimum of 60 gives 60, so interpolating from minimum to
    // preferred never shrinks a child.
    return std::max(min, preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, Axis axis) {
    return Property(
        rect, axis == Axis::Horizontal ? &ILayoutElement::FlexibleWidth : &ILayoutElement::FlexibleHeight, 0);
}

}  // namespace engine::ui

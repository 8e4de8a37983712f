#pragma once

#include "engine/ui/EventData.h"

namespace engine::ui {

// Components implement the events they want; the event system finds them on the object hit (or
// the nearest ancestor that handles that event) and calls every such component on that object.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};
// Called every frame on the selected object, before pointers are handled (text fields type here).
class IUpdateSelectedHandler {
public:
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected() = 0;
};

// Finding and calling handlers.
struct ExecuteEvents {
    // Calls fn on every active, enabled component of target that implements H; true when any did.
    template <class H, class Fn>
    static bool Execute(GameObject* target, Fn fn) {
        if (!target)
            return false;
        // Collected first: a handler may add, remove or destroy components.
        std::vector<std::pair<Ref<Component>, H*>> handlers;
        for (auto& c : target->Components()) {
            if (auto* h = dynamic_cast<H*>(c.get()); h && c->IsActiveAndEnabled())
                handlers.emplace_back(Ref<Component>(c.get()), h);
        }
        for (auto& [ref, h] : handlers) {
            if (ref && ref->IsActiveAndEnabled())
                fn(*h);
        }
        return !handlers.empty();
    }
    template <class H>
    static bool CanHandle(const GameObject* go) {
        if (!go)
            return false;
        for (auto& c : go->Components()) {
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled())
                return true;
        }
        return false;
    }
    // The object or nearest ancestor that handles H.
    template <class H>
    static GameObject* GetEventHandler(GameObject* root) {
        for (GameObject* go = root; go; go = go->Parent()) {
            if (CanHandle<H>(go))
                return go;
        }
        return nullptr;
    }
    // Executes on the object or nearest ancestor that handles H; returns it (null when none).
    template <class H, class Fn>
    static GameObject* ExecuteHierarchy(GameObject* root, Fn fn) {
        GameObject* handler = GetEventHandler<H>(root);
        if (handler)
            Execute<H>(handler, fn);
        return handler;
    }
};

}  // namespace engine::ui

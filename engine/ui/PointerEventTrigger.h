/*
 * Forwards pointer, drag and scroll callbacks to public events. Each override invokes the event of
 * the same name with the PointerEventData reference it was given, and holds no state or conditions
 * of its own. The class implements all nine handler interfaces whether or not an event has
 * listeners, so a lookup by interface finds this component for drags and scrolls even when just
 * clicks are wired.
 */
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

// Scene-bound events for pointer input on one object, for builders that wire lambdas rather than
// write a component.
class PointerEventTrigger : public UIBehaviour,
                            public IPointerEnterHandler,
                            public IPointerExitHandler,
                            public IPointerDownHandler,
                            public IPointerUpHandler,
                            public IPointerClickHandler,
                            public IBeginDragHandler,
                            public IDragHandler,
                            public IEndDragHandler,
                            public IScrollHandler {
public:
    Event<PointerEventData&> onPointerEnter, onPointerExit, onPointerDown, onPointerUp, onPointerClick,
        onBeginDrag, onDrag, onEndDrag, onScroll;

    // The event data is passed on by reference, not rebuilt, so the listeners work on the caller's
    // object.
    void OnPointerEnter(PointerEventData& e) override { onPointerEnter.Invoke(e); }
    void OnPointerExit(PointerEventData& e) override { onPointerExit.Invoke(e); }
    void OnPointerDown(PointerEventData& e) override { onPointerDown.Invoke(e); }
    void OnPointerUp(PointerEventData& e) override { onPointerUp.Invoke(e); }
    void OnPointerClick(PointerEventData& e) override { onPointerClick.Invoke(e); }
    void OnBeginDrag(PointerEventData& e) override { onBeginDrag.Invoke(e); }
    void OnDrag(PointerEventData& e) override { onDrag.Invoke(e); }
    void OnEndDrag(PointerEventData& e) override { onEndDrag.Invoke(e); }
    void OnScroll(PointerEventData& e) override { onScroll.Invoke(e); }
};

}  // namespace engine::ui

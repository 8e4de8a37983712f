#pragma once

#include <map>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

// Turns this frame's touches into UI events, once per frame in the UiEvents phase: enter and exit as
// a finger moves over graphics, down and up, click when a finger lifts over what it pressed, drag
// begin, drag and end past the drag threshold (the press is then cancelled without a click), drop,
// scroll from the mouse wheel, and selection. The enabled event system added last is the current one.
class EventSystem : public UIBehaviour {
public:
    // The current App's event system; null when no scene holds one.
    static EventSystem* Current();

    int PixelDragThreshold() const { return dragThreshold_; }
    void SetPixelDragThreshold(int pixels) { dragThreshold_ = pixels; }

    GameObject* CurrentSelectedGameObject() const { return selected_.Get(); }
    // Deselects the old object and selects the new one (either may be null).
    void SetSelectedGameObject(GameObject* go);

    // Whether the finger's ray cast hit a UI graphic this frame (true in its Ended frame too, when it
    // ended over the UI). Read after the UiEvents phase.
    bool IsPointerOverGameObject(int pointerId) const;
    // Any finger over the UI this frame.
    bool IsPointerOverGameObject() const;
    // The pointer state of a finger that is down; null otherwise.
    const PointerEventData* PointerData(int pointerId) const;

    std::vector<RaycastResult> RaycastAll(Vec2 screenPoint) const;

    // What the UiEvents phase runs.
    void Process();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ProcessTouch(const Touch& touch);
    void ProcessPress(PointerEventData& pointer, bool pressed, bool released);
    void ProcessDrag(PointerEventData& pointer);
    void HandleEnterAndExit(PointerEventData& pointer, GameObject* newEnter);
    void DeselectIfSelectionChanged(GameObject* pressed);
    void ProcessScroll();

    int dragThreshold_ = 10;
    Ref<GameObject> selected_;
    std::map<int, PointerEventData> pointers_;
    std::map<int, bool> overUi_;
};

}  // namespace engine::ui

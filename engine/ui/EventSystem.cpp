/*
 * Runs one state machine per finger, kept in pointers_ from the frame its press is seen until it
 * lifts. Process first updates the selected object, then takes each touch through ray cast, press
 * or release, hover and drag, and handles the wheel last. The ray cast result stored in the
 * pointer record is what the later steps act on. Handlers run in the middle of these steps and may
 * change the scene, so objects are held as Ref and looked up again after calls.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/App.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventHandlers.h"

namespace engine::ui {

namespace {

constexpr double kDoubleClickSeconds = 0.3;

// Returns the nearest object that is an ancestor of both, where an object counts as its own
// ancestor. The result is null when either is null or they share no root.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = x->Parent()) {
        for (GameObject* y = b; y; y = y->Parent()) {
            if (x == y)
                return x;
        }
    }
    return nullptr;
}

}  // namespace

EventSystem* EventSystem::Current() {
    UISystem* ui = UISystem::Find();
    return ui ? ui->CurrentEventSystem() : nullptr;
}

void EventSystem::OnEnable() {
    UISystem::Current().PushEventSystem(this);
}

// Drops the pointer records without sending events. A finger still held when the system is enabled
// again is ignored until it presses anew.
void EventSystem::OnDisable() {
    if (UISystem* ui = UISystem::Find())
        ui->RemoveEventSystem(this);
    pointers_.clear();
    overUi_.clear();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) const {
    return UISystem::Current().RaycastAll(screenPoint);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (go == selected_.Get())
        return;
    GameObject* old = selected_.Get();
    // Stored before the handlers run, so a handler that asks for the selection already sees the
    // new one.
    selected_ = Ref<GameObject>(go);
    ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    // An OnDeselect handler may have selected something else. That nested call has then sent its
    // own events, and go must not be told it is selected.
    if (selected_.Get() == go)
        ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = overUi_.find(pointerId);
    return it != overUi_.end() && it->second;
}

bool EventSystem::IsPointerOverGameObject() const {
    for (const auto& [id, over] : overUi_) {
        if (over)
            return true;
    }
    return false;
}

// The result points into the map and stays valid until that finger's record is erased, which
// happens on release, when the touch vanishes or when this system is disabled.
const PointerEventData* EventSystem::PointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::Process() {
    if (GameObject* selected = selected_.Get()) {
        ExecuteEvents::Execute<IUpdateSelectedHandler>(
            selected, [](IUpdateSelectedHandler& h) { h.OnUpdateSelected(); });
    }
    // Cleared here rather than on release, so a lifted finger's entry can still be read until the
    // next Process, although its pointer record is already gone.
    overUi_.clear();
    const auto& touches = InputSystem::Current().Touches();
    for (const Touch& t : touches)
        ProcessTouch(t);
    // Fingers that vanished without an end (an input reset) leave nothing behind.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (!InputSystem::Current().FindTouch(it->first))
            it = pointers_.erase(it);
        else
            ++it;
    }
    ProcessScroll();
}

void EventSystem::ProcessTouch(const Touch& touch) {
    bool pressed = touch.phase == TouchPhase::Began;
    bool released = !touch.Active();
    auto found = pointers_.find(touch.fingerId);
    if (found == pointers_.end()) {
        if (!pressed)
            return;  // a finger that went down before this system was enabled
        found = pointers_.emplace(touch.fingerId, PointerEventData{}).first;
        found->second.pointerId = touch.fingerId;
        found->second.position = touch.position;
    }
    PointerEventData& pointer = found->second;
    // A press starts with no movement. Later frames measure from the position stored in the
    // previous one, so this must come before the position is overwritten.
    pointer.delta = pressed ? Vec2{} : touch.position - pointer.position;
    pointer.position = touch.position;
    pointer.scrollDelta = {};
    auto hits = RaycastAll(touch.position);
    pointer.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    overUi_[touch.fingerId] = !hits.empty();

    ProcessPress(pointer, pressed, released);
    // ProcessPress has already sent the exits and ended the drag. The erase also invalidates the
    // pointer reference, so nothing may use it afterwards.
    if (released) {
        pointers_.erase(touch.fingerId);
        return;
    }
    HandleEnterAndExit(pointer, pointer.pointerCurrentRaycast.gameObject.Get());
    ProcessDrag(pointer);
}

// Compares the selection with the nearest select handler above the pressed object, so pressing a
// child of the selected object keeps it selected. Pressing elsewhere, or on nothing, clears the
// selection. Selecting the new object is left to the handlers.
void EventSystem::DeselectIfSelectionChanged(GameObject* pressed) {
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(pressed);
    if (selectHandler != selected_.Get())
        SetSelectedGameObject(nullptr);
}

void EventSystem::ProcessPress(PointerEventData& pointer, bool pressed, bool released) {
    GameObject* over = pointer.pointerCurrentRaycast.gameObject.Get();
    if (pressed) {
        pointer.eligibleForClick = true;
        pointer.delta = {};
        pointer.dragging = false;
        pointer.useDragThreshold = true;
        pointer.pressPosition = pointer.position;
        pointer.pointerPressRaycast = pointer.pointerCurrentRaycast;
        DeselectIfSelectionChanged(over);
        // Hover is settled before the down event, so an object gets its enter before its down.
        if (pointer.pointerEnter.Get() != over) {
            HandleEnterAndExit(pointer, over);
            pointer.pointerEnter = Ref<GameObject>(over);
        }
        GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            over, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer); });
        // An object that handles only clicks still takes the press, otherwise the release would
        // have nothing to compare with.
        if (!newPressed)
            newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        double now = Time::UnscaledNow();
        if (newPressed && newPressed == pointer.lastPress.Get() &&
            now - pointer.clickTime < kDoubleClickSeconds)
            ++pointer.clickCount;
        else
            pointer.clickCount = 1;
        pointer.clickTime = now;
        pointer.pointerPress = Ref<GameObject>(newPressed);
        pointer.lastPress = Ref<GameObject>(newPressed);
        pointer.rawPointerPress = Ref<GameObject>(over);
        // Found separately from the press, so the two can differ: a button inside a draggable list
        // takes the press while the list becomes the drag target.
        pointer.pointerDrag = Ref<GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(over));
        if (GameObject* drag = pointer.pointerDrag.Get()) {
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(pointer); });
        }
    }
    if (!released)
        return;
    // The up event goes to what was pressed, even if the finger has since moved off it.
    ExecuteEvents::Execute<IPointerUpHandler>(pointer.pointerPress.Get(),
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    GameObject* press = pointer.pointerPress.Get();
    // A click needs the click handler under the lifting finger to be the very object that took the
    // press. A drop is tried only when there was no click.
    if (press && press == clickHandler && pointer.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            press, [&](IPointerClickHandler& h) { h.OnPointerClick(pointer); });
    } else if (pointer.pointerDrag && pointer.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(pointer); });
    }
    pointer.eligibleForClick = false;
    pointer.pointerPress.Reset();
    pointer.rawPointerPress.Reset();
    // The end of the drag follows the drop, so the drop target acts while dragging is still set
    // and the dragged object hears last.
    if (GameObject* drag = pointer.pointerDrag.Get(); drag && pointer.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(pointer); });
    pointer.dragging = false;
    pointer.pointerDrag.Reset();
    HandleEnterAndExit(pointer, nullptr);
}

void EventSystem::ProcessDrag(PointerEventData& pointer) {
    GameObject* drag = pointer.pointerDrag.Get();
    if (!drag || !pointer.IsPointerMoving())
        return;
    if (!pointer.dragging) {
        Vec2 moved = pointer.pressPosition - pointer.position;
        float threshold = static_cast<float>(dragThreshold_);
        // Compares squared lengths, which spares a square root. With a threshold of 10, a move of
        // (6, 8) gives 36 + 64 = 100 and starts the drag.
        if (!pointer.useDragThreshold || Vec2::Dot(moved, moved) >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag,
                                                      [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer); });
            pointer.dragging = true;
        }
    }
    if (!pointer.dragging)
        return;
    // A drag takes over the press: what was pressed gets its up event and no click.
    if (pointer.pointerPress.Get() != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(pointer.pointerPress.Get(),
                                                  [&](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
        pointer.eligibleForClick = false;
        pointer.pointerPress.Reset();
        pointer.rawPointerPress.Reset();
    }
    if (GameObject* d = pointer.pointerDrag.Get())
        ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(pointer); });
}

// Sends exits and enters only for the part of the hierarchy that changed. Moving from child B to
// its sibling C under A exits B and enters C, while A gets nothing. A null newEnter exits the
// whole hovered list.
void EventSystem::HandleEnterAndExit(PointerEventData& pointer, GameObject* newEnter) {
    if (!newEnter || !pointer.pointerEnter) {
        // Walks a copy, because an exit handler may lead to changes in the hovered list.
        for (auto& h : std::vector<Ref<GameObject>>(pointer.hovered)) {
            ExecuteEvents::Execute<IPointerExitHandler>(
                h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(pointer); });
        }
        pointer.hovered.clear();
        if (!newEnter) {
            pointer.pointerEnter.Reset();
            return;
        }
    }
    if (pointer.pointerEnter.Get() == newEnter)
        return;
    GameObject* common = FindCommonRoot(pointer.pointerEnter.Get(), newEnter);
    for (GameObject* go = pointer.pointerEnter.Get(); go && go != common; go = go->Parent()) {
        ExecuteEvents::Execute<IPointerExitHandler>(
            go, [&](IPointerExitHandler& x) { x.OnPointerExit(pointer); });
        // Takes out the object just left, and with it the references whose object no longer
        // exists.
        std::erase_if(pointer.hovered, [go](const Ref<GameObject>& r) { return r.Get() == go || !r; });
    }
    pointer.pointerEnter = Ref<GameObject>(newEnter);
    // Goes from the hit object upwards, so hovered lists the innermost object first and the full
    // exit above follows the same order.
    for (GameObject* go = newEnter; go && go != common; go = go->Parent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(
            go, [&](IPointerEnterHandler& x) { x.OnPointerEnter(pointer); });
        pointer.hovered.emplace_back(go);
    }
}

void EventSystem::ProcessScroll() {
    Vec2 delta = InputSystem::Current().ScrollDelta();
    if (delta.x == 0 && delta.y == 0)
        return;
    // Uses a temporary record with id -1, so the wheel leaves finger state and the over-UI flags
    // untouched.
    PointerEventData e;
    e.pointerId = -1;
    e.position = InputSystem::Current().PointerPosition();
    e.scrollDelta = delta;
    auto hits = RaycastAll(e.position);
    if (hits.empty())
        return;
    e.pointerCurrentRaycast = hits.front();
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hits.front().gameObject.Get(),
                                                    [&](IScrollHandler& h) { h.OnScroll(e); });
}

}  // namespace engine::ui

/*
 * Maps a value to the anchors of the fill and handle, and a pointer position back to a value. Both
 * ways go through the normalised 0 to 1 value, flipped for the reversed directions. Value changes
 * end in Set, which clamps, ignores an unchanged value, moves the visuals and then, if asked,
 * raises the event. A press on the handle stores the offset that later drags subtract.
 */
#include "engine/ui/Slider.h"

#include <cmath>

namespace engine::ui {

namespace {

RectTransform* ParentRect(RectTransform* rt) {
    return rt ? dynamic_cast<RectTransform*>(rt->Parent()) : nullptr;
}

float Get(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

void SetAxis(Vec2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}

}  // namespace

int Slider::AxisIndex() const {
    return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const {
    return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
}

float Slider::ClampValue(float v) const {
    // The limits may come in either order, while std::clamp needs the lower one first.
    float c = std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    return wholeNumbers_ ? std::round(c) : c;
}

float Slider::Value() const {
    return wholeNumbers_ ? std::round(value_) : value_;
}

float Slider::NormalizedValue() const {
    if (minValue_ == maxValue_)
        return 0;
    // Works for a falling range too: value 2 in a range from 10 to 0 gives (2 - 10) / (0 - 10) =
    // 0.8.
    return Clamp01((Value() - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetRange(float min, float max) {
    minValue_ = min;
    maxValue_ = max;
    Set(value_, true);
    // Set returns early when the value still fits, yet its place can change: 5 moves from 0.5 to
    // 0.25 when the range 0 to 10 becomes 0 to 20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetDirection(SliderDirection d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rt) {
    fillRect_ = Ref<RectTransform>(rt);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rt) {
    handleRect_ = Ref<RectTransform>(rt);
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
    float clamped = ClampValue(v);
    if (clamped == value_)
        return;
    value_ = clamped;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    int axis = AxisIndex();
    float n = NormalizedValue();
    if (RectTransform* fill = fillRect_.Get()) {
        Vec2 min = fill->AnchorMin(), max = fill->AnchorMax();
        // At n = 0.25 a reversed fill spans 0.75 to 1 and a normal one 0 to 0.25. The anchors of
        // the other axis are kept.
        if (Reversed()) {
            SetAxis(min, axis, 1 - n);
            SetAxis(max, axis, 1);
        } else {
            SetAxis(min, axis, 0);
            SetAxis(max, axis, n);
        }
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect_.Get()) {
        Vec2 min = handle->AnchorMin(), max = handle->AnchorMax();
        float at = Reversed() ? 1 - n : n;
        SetAxis(min, axis, at);
        SetAxis(max, axis, at);
        handle->SetAnchors(min, max);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // Anchors are fractions of the parent, so the pointer is measured against the parent's
    // rectangle, not the handle's own.
    RectTransform* area = ParentRect(handleRect_.Get());
    if (!area)
        area = ParentRect(fillRect_.Get());
    if (!area)
        return;
    int axis = AxisIndex();
    Rect r = area->GetRect();
    float size = Get(Vec2{r.width, r.height}, axis);
    if (size <= 0)
        return;
    Vec2 local = area->WorldToLocalPoint(e.position) - offset_;
    // In an area that starts at x = -100 and is 200 wide, local x 50 gives (50 + 100) / 200 =
    // 0.75, or 0.25 when reversed.
    float t = Clamp01((Get(local, axis) - Get(Vec2{r.x, r.y}, axis)) / size);
    SetNormalizedValue(Reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!IsActive() || !IsInteractable())
        return;
    Selectable::OnPointerDown(e);
    // A press outside the handle must not inherit the offset of an earlier grab.
    offset_ = {};
    RectTransform* handle = handleRect_.Get();
    if (handle && handle->ContainsWorldPoint(e.position)) {
        // Keep the finger's place on the handle instead of jumping its centre there.
        Vec2 local = handle->WorldToLocalPoint(e.position);
        Rect hr = handle->GetRect();
        offset_ = local - hr.Center();
        return;
    }
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsActive() || !IsInteractable())
        return;
    UpdateDrag(e);
}

}  // namespace engine::ui

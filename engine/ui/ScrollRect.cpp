/*
 * Scrolls a content rectangle within a viewport by changing its anchored position. Drag and wheel
 * handlers move the content directly, while LateUpdate adds inertia and spring-back, samples the
 * drag velocity and raises onValueChanged. The steps share viewBounds_ and contentBounds_, both in
 * the viewport's local space, so UpdateBounds has to run before CalculateOffset or any other
 * reader. CalculateOffset gives the correction that brings a proposed move back within the edges,
 * and each movement type uses it differently.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/App.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine::ui {

namespace {

float& At(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

float Get(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far content pulled past an edge by overStretching actually moves: less and less as it goes on.
float RubberDelta(float overStretching, float viewSize) {
    // An empty view would mean a division by zero below.
    if (viewSize <= 0)
        return 0;
    float s = overStretching < 0 ? -1.0f : 1.0f;
    // The result approaches viewSize but stays below it. A pull of 100 in a view of 400 gives (1 -
    // 1 / 1.1375) * 400, about 48.
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * s;
}

// Critically damped spring towards target (the standard game smoothing step).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the elasticity is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    // A cheap approximation of exp(-x), which keeps the step stable for long frames.
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step went past the target: the output snaps to it and the velocity becomes
    // zero, so the spring doesn't swing over.
    if ((originalTarget - current > 0) == (output > originalTarget)) {
        output = originalTarget;
        velocity = dt > 0 ? (output - originalTarget) / dt : 0;
    }
    return output;
}

}  // namespace

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport_.Get())
        return v;
    return GetRectTransform();
}

void ScrollRect::OnEnable() {
    // Makes the next LateUpdate record a baseline without raising onValueChanged.
    hasPrev_ = false;
}

void ScrollRect::OnDisable() {
    // Otherwise a drag or leftover velocity would carry on after the component is enabled again.
    dragging_ = false;
    scrolling_ = false;
    velocity_ = {};
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = Viewport();
    RectTransform* content = content_.Get();
    if (!view)
        return;
    Rect vr = view->GetRect();
    viewBounds_ = {{vr.x, vr.y}, {vr.XMax(), vr.YMax()}};
    if (!content) {
        contentBounds_ = {};
        return;
    }
    // The content's corners in the viewport's space.
    Mat4 toView = view->WorldToLocal() * content->LocalToWorld();
    // Starts inverted so that the first corner replaces both limits. The result is the enclosing
    // upright box, also for rotated content.
    Bounds b{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
             {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
    for (const Vec3& c : content->LocalCorners()) {
        Vec3 p = toView.MultiplyPoint(c);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    // Content smaller than the view behaves as if it were as large, placed by its pivot.
    Vec2 size = b.Size(), centre = b.Center();
    Vec2 pivot = content->Pivot();
    Vec2 excess = viewBounds_.Size() - size;
    for (int axis = 0; axis < 2; ++axis) {
        if (Get(excess, axis) > 0) {
            // In a view from -200 to 200, content at 100..200 with pivot 1 has an excess of 300:
            // its centre moves from 150 to 0 and its size becomes 400. It then counts as exactly
            // in place, so content with a top pivot rests at the top.
            At(centre, axis) -= Get(excess, axis) * (Get(pivot, axis) - 0.5f);
            At(size, axis) = Get(viewBounds_.Size(), axis);
        }
    }
    contentBounds_ = {centre - size * 0.5f, centre + size * 0.5f};
}

// Returns what must be added to a move of delta to close a gap between content and view edge, or
// zero if there is none. With the view at 0..400 and the content at 50..850, minOffset is -50, so
// the content goes back left by 50. The widening in UpdateBounds makes the content at least as
// large as the view, so a gap opens on one side at a time. Gaps within 0.001 are taken as
// rounding.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType_ == MovementType::Unrestricted)
        return offset;
    Vec2 min = contentBounds_.min, max = contentBounds_.max;
    if (horizontal_) {
        min.x += delta.x;
        max.x += delta.x;
        float maxOffset = viewBounds_.max.x - max.x;
        float minOffset = viewBounds_.min.x - min.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical_) {
        min.y += delta.y;
        max.y += delta.y;
        float maxOffset = viewBounds_.max.y - max.y;
        float minOffset = viewBounds_.min.y - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
    RectTransform* content = content_.Get();
    if (!content)
        return;
    Vec2 current = content->AnchoredPosition();
    // A locked axis keeps its present value, whatever the caller computed for it.
    if (!horizontal_)
        position.x = current.x;
    if (!vertical_)
        position.y = current.y;
    if (position != current) {
        content->SetAnchoredPosition(position);
        // LateUpdate compares and reports the bounds after this call, so they must match the new
        // position.
        UpdateBounds();
    }
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!IsActive() || !content_)
        return;
    UpdateBounds();
    // Drags are measured from these two starting values rather than summed up per event, so
    // rounding and edge corrections don't accumulate.
    pointerStartLocal_ = Viewport()->WorldToLocalPoint(e.position);
    contentStartPosition_ = content_->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    // dragging_ is false if the drag began without content or while inactive, or if the component
    // was disabled since; the start values would then be stale.
    if (!dragging_ || !IsActive() || !content_)
        return;
    Vec2 local = Viewport()->WorldToLocalPoint(e.position);
    UpdateBounds();
    Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
    Vec2 offset = CalculateOffset(position - content_->AnchoredPosition());
    // This puts the content exactly at the edge. In Elastic mode part of the pull is then given
    // back: for an offset of -100 in a view of 400, subtracting about -48 leaves the content some
    // 48 units past the edge.
    position += offset;
    if (movementType_ == MovementType::Elastic) {
        if (offset.x != 0)
            position.x -= RubberDelta(offset.x, viewBounds_.Size().x);
        if (offset.y != 0)
            position.y -= RubberDelta(offset.y, viewBounds_.Size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // velocity_ is kept, which lets LateUpdate carry the content on.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActive() || !content_)
        return;
    UpdateBounds();
    Vec2 delta = e.scrollDelta;
    // A wheel turned away from the user shows what is above: the content moves down.
    delta.y *= -1;
    // With one free axis the stronger wheel component drives it, so a vertical wheel also scrolls
    // a horizontal list: a scrollDelta of (0, 1) becomes (-1, 0).
    if (vertical_ && !horizontal_) {
        if (std::abs(delta.x) > std::abs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal_ && !vertical_) {
        if (std::abs(delta.y) > std::abs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    Vec2 position = content_->AnchoredPosition() + delta * scrollSensitivity_;
    // Elastic content may pass the edge here; LateUpdate pulls it back.
    if (movementType_ == MovementType::Clamped)
        position += CalculateOffset(position - content_->AnchoredPosition());
    SetContentAnchoredPosition(position);
    scrolling_ = true;
}

void ScrollRect::LateUpdate() {
    RectTransform* content = content_.Get();
    if (!content)
        return;
    UpdateBounds();
    float dt = static_cast<float>(Time::UnscaledDeltaTime());
    // With no proposed move, this is how far the content is out of place already.
    Vec2 offset = CalculateOffset({});
    if (!dragging_ && dt > 0 && (offset != Vec2{} || velocity_ != Vec2{})) {
        Vec2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType_ == MovementType::Elastic && Get(offset, axis) != 0) {
                float speed = Get(velocity_, axis);
                // A softer spring in a frame with wheel input, so that the pull back doesn't fight
                // the wheel.
                float smooth = scrolling_ ? elasticity_ * 3 : elasticity_;
                float now = Get(content->AnchoredPosition(), axis);
                At(position, axis) = SmoothDamp(now, now + Get(offset, axis), speed, smooth, dt);
                if (std::abs(speed) < 1)
                    speed = 0;
                At(velocity_, axis) = speed;
            } else if (inertia_) {
                // The power makes the slowdown independent of the frame rate: at a rate of 0.135,
                // two steps of half a second multiply by about 0.367 each, the same as one step of
                // a second.
                At(velocity_, axis) *= std::pow(decelerationRate_, dt);
                if (std::abs(Get(velocity_, axis)) < 1)
                    At(velocity_, axis) = 0;
                At(position, axis) += Get(velocity_, axis) * dt;
            } else {
                At(velocity_, axis) = 0;
            }
        }
        if (movementType_ == MovementType::Clamped) {
            offset = CalculateOffset(position - content->AnchoredPosition());
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia_ && dt > 0 && hasPrev_) {
        Vec2 newVelocity = (content->AnchoredPosition() - prevPosition_) / dt;
        // Blends towards the latest speed so that one uneven frame doesn't decide the throw. At dt
        // = 0.02 the weight is 0.2; it is capped at 1 from 0.1 seconds up.
        velocity_ = Vec2::Lerp(velocity_, newVelocity, std::min(1.0f, dt * 10));
    }
    if (!hasPrev_ || viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
        content->AnchoredPosition() != prevPosition_) {
        bool first = !hasPrev_;
        // Stored before the event is raised, so a move made by a listener counts as a change in
        // the next LateUpdate.
        UpdatePrevData();
        if (!first)
            onValueChanged.Invoke(NormalizedPosition());
    }
    scrolling_ = false;
}

void ScrollRect::UpdatePrevData() {
    prevPosition_ = content_ ? content_->AnchoredPosition() : Vec2{};
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrev_ = true;
}

Vec2 ScrollRect::NormalizedPosition() {
    UpdateBounds();
    Vec2 out;
    for (int axis = 0; axis < 2; ++axis) {
        float contentSize = Get(contentBounds_.Size(), axis);
        float viewSize = Get(viewBounds_.Size(), axis);
        float viewMin = Get(viewBounds_.min, axis), contentMin = Get(contentBounds_.min, axis);
        // Nothing is hidden, so there is no range to divide by and the answer is one of the two
        // ends.
        if (contentSize <= viewSize + 0.0001f)
            At(out, axis) = viewMin > contentMin ? 1.0f : 0.0f;
        else
            At(out, axis) = (viewMin - contentMin) / (contentSize - viewSize);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* content = content_.Get();
    if (!content)
        return;
    // The content's size may be out of date until its layout has run, and the hidden length
    // depends on it.
    LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    UpdateBounds();
    float hidden = Get(contentBounds_.Size(), axis) - Get(viewBounds_.Size(), axis);
    // The inverse of NormalizedPosition: 0.25 of a hidden length of 600 puts the content's lower
    // edge 150 below the view's.
    float wantedMin = Get(viewBounds_.min, axis) - value * hidden;
    Vec2 anchored = content->AnchoredPosition();
    // Bounds are in viewport space; content moves in its parent's space, usually the viewport.
    float shift = wantedMin - Get(contentBounds_.min, axis);
    if (std::abs(shift) > 0.01f) {
        At(anchored, axis) += shift;
        // Set directly, so this also works on an axis that is locked for user input.
        content->SetAnchoredPosition(anchored);
        At(velocity_, axis) = 0;
        UpdateBounds();
    }
}

}  // namespace engine::ui

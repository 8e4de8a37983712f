/*
 * Turns a cursor value into the visibility, position and tilt of the children. Start and every
 * change of children rebuild childList_ and scrollItemDic_, which share the child index and so
 * have to be rebuilt together; Update then reads both and calls Place for the children it shows.
 */
#include "game/ui/CircleScroll.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"

void CircleScroll::SetCursor(float cursor) {
    if (cursor < minCursorValue)
        nowCursor_ = minCursorValue;
    else if (cursor > maxCursorValue)
        nowCursor_ = maxCursorValue;
    else
        nowCursor_ = cursor;
}

void CircleScroll::Start() {
    CollectChildren();
}

void CircleScroll::OnTransformChildrenChanged() {
    CollectChildren();
}

void CircleScroll::CollectChildren() {
    scrollItemDic_.clear();
    childList_.clear();
    const auto& children = GetTransform().Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        childList_.emplace_back(children[i]);
        if (auto* item = children[i]->GetGameObject().GetComponent<ScrollItem>()) {
            item->cursorIn = false;
            scrollItemDic_[static_cast<int>(i)] = item;
        }
    }
}

void CircleScroll::Update() {
    const float c = nowCursor_;
    // appearAngle / distance is the visible width in children. With 90 and 15 it is 6, so a cursor
    // at 5 shows children 2 to 8, both ends included.
    const float appearStart = c - appearAngle / distance / 2;
    const float appearEnd = c + appearAngle / distance / 2;
    // This range is in child units, with its ends excluded: a range of 1 at cursor 2.3 picks child
    // 2, at 2.5 neither 2 nor 3.
    const float activeStart = c - cursorActiveRange / 2;
    const float activeEnd = c + cursorActiveRange / 2;
    for (std::size_t index = 0; index < childList_.size(); ++index) {
        const auto i = static_cast<float>(index);
        if (auto found = scrollItemDic_.find(static_cast<int>(index)); found != scrollItemDic_.end()) {
            // Told before the visibility test, so items on hidden children also learn that the
            // cursor has left.
            if (auto* item = found->second.Get())
                item->CursorIn(activeStart < i && i < activeEnd);
        }
        auto* child = childList_[index].Get();
        if (!child)
            continue;
        if (i < appearStart || i > appearEnd) {
            child->GetGameObject().SetActive(false);
            continue;
        }
        child->GetGameObject().SetActive(true);
        Place(*child, i - c);
    }
}

void CircleScroll::Place(engine::Transform& child, float offset) const {
    // The offset becomes an angle on the circle. With distance 30 and radius 200, offset 1 gives
    // along = 100 and across = about 26.8.
    const float a = offset * distance * std::numbers::pi_v<float> / 180;
    const float along = std::sin(a) * radius;
    const float across = (1 - std::cos(a)) * radius * static_cast<float>(circleDirection);
    if (listDirection == 1)
        child.SetLocalPosition({along, across, 0});
    else
        child.SetLocalPosition({across, along, 0});
    if (!stayRotation) {
        // listDirection is a factor here, so its sign and size change the tilt, not just the axis
        // chosen above.
        const float degrees =
            offset * distance * static_cast<float>(circleDirection) * static_cast<float>(listDirection);
        child.SetLocalRotation(engine::Quat::AngleAxis(degrees, {0, 0, 1}));
    }
}

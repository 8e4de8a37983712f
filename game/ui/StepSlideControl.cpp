/*
 * Each Update asks DragFingerPosition for a finger position and runs either Drag, which moves
 * internalPosition_ with the finger, or Settle, which eases it towards moveTarget_. The result
 * goes through ElasticClamp before it is reported, while internalPosition_ itself stays
 * unstretched. startFingerPositionX_ doubles as the drag flag: -1 means no drag, and the first
 * Settle after a drag uses it to choose the target once.
 */
#include "game/ui/StepSlideControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/device/Screen.h"
#include "engine/input/InputSystem.h"
#include "game/ui/TouchBlocker.h"
#include "game/ui/WindowControl.h"

namespace {
// Touches this low on the screen belong to the bars and buttons there, not to the slide.
constexpr float kIgnoredBottomFraction = 0.3f;

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
float RoundHalfToEven(float v) {
    const float down = std::floor(v);
    const float rest = v - down;
    if (rest < 0.5f)
        return down;
    if (rest > 0.5f)
        return down + 1;
    return std::fmod(down, 2.0f) == 0 ? down : down + 1;
}
}  // namespace

// Continuous at both ends and never a full unit past them: with max 3, a value of 4 gives 3.5 and
// 12 gives 3.9.
float StepSlideControl::ElasticClamp(float value, float min, float max) {
    if (value < min)
        return min - (1 - 1 / (min - value + 1));
    if (value > max)
        return 1 - 1 / (value - max + 1) + max;
    return value;
}

float StepSlideControl::Clamp(float value) const {
    // std::clamp is undefined when its upper bound is below its lower one, so a maxValue under
    // minValue counts as minValue.
    return std::clamp(value, static_cast<float>(minValue), static_cast<float>(std::max(minValue, maxValue)));
}

void StepSlideControl::SetPos(float pos) {
    startFingerPositionX_ = -1;
    // Both are set so that Settle has no way left to ease. A finger still down starts a new drag
    // from here on the next frame.
    internalPosition_ = moveTarget_ = Clamp(pos);
}

void StepSlideControl::GoToPos(float pos) {
    startFingerPositionX_ = -1;
    moveTarget_ = Clamp(pos);
}

void StepSlideControl::Start() {
    internalPosition_ = moveTarget_ = Clamp(nowPosition);
}

void StepSlideControl::Update() {
    const auto frameTime = static_cast<float>(engine::Time::DeltaTime());
    float f = 0;
    if (DragFingerPosition(f))
        Drag(f, frameTime);
    else
        Settle(frameTime);
    nowPosition = ElasticClamp(internalPosition_, static_cast<float>(minValue), static_cast<float>(maxValue));
    update.Invoke(nowPosition);
}

bool StepSlideControl::DragFingerPosition(float& f) const {
    if (!allowMove || TouchBlocker::Blocked() || WindowControl::HasActiveWindow())
        return false;
    const auto& touches = engine::Input::Touches();
    const auto first = std::find_if(touches.begin(), touches.end(), [](const auto& t) { return t.Active(); });
    const auto width = static_cast<float>(engine::Screen::Width());
    const auto height = static_cast<float>(engine::Screen::Height());
    if (first == touches.end() || width <= 0 || height <= 0)
        return false;
    // Tested on every frame, so a finger that slides down into this area ends its drag and the
    // position settles.
    if (first->position.y / height <= kIgnoredBottomFraction)
        return false;
    // With step 1, a touch at a quarter of the width gives 0.25, or 0.75 when reversed.
    f = step * (first->position.x / width);
    if (reverseResult)
        f = 1 - f;
    return true;
}

void StepSlideControl::Drag(float f, float frameTime) {
    // The first frame only records where finger and position were, so touching down causes no
    // jump.
    if (!Dragging()) {
        startFingerPositionX_ = lastFingerPositionX_ = f;
        dragStartPositionX_ = internalPosition_;
        fingerSpeedCache_ = {};
        return;
    }
    internalPosition_ = f - startFingerPositionX_ + dragStartPositionX_;
    // A frame without time (a paused game) gives no speed rather than an infinite one.
    const float speed = frameTime > 0 ? (f - lastFingerPositionX_) / frameTime / 60 : 0;
    // The ranges overlap and shift towards the end, so the copy has to run backwards; the oldest
    // speed drops out.
    std::copy_backward(fingerSpeedCache_.begin(), fingerSpeedCache_.end() - 1, fingerSpeedCache_.end());
    fingerSpeedCache_[0] = speed;
    lastFingerPositionX_ = f;
}

void StepSlideControl::Settle(float frameTime) {
    if (Dragging()) {
        // The newest sample is left out, and slots a short drag never filled count as 0. Speeds
        // are in positions per 1/60 s: 0.02 moved in 1/30 s is stored as 0.01.
        const float flick = (fingerSpeedCache_[1] + fingerSpeedCache_[2] + fingerSpeedCache_[3]) / 3;
        moveTarget_ = RoundHalfToEven(internalPosition_ + flick * slideSensitive);
        const float d = RoundHalfToEven(dragStartPositionX_);
        // Both values are whole, so a difference of 1 passes and 2 or more is cut: from 2, a
        // target of 4 becomes 3.
        if (std::fabs(moveTarget_ - d) > 1.5f)
            moveTarget_ = d < moveTarget_ ? d + 1 : d - 1;
        moveTarget_ = Clamp(moveTarget_);
    }
    // lerpSpeed 0.2 covers 0.4 of the way in a 1/30 s frame. The cap at 1 keeps a long frame from
    // overshooting the target.
    const float t = std::clamp(lerpSpeed * frameTime * 60, 0.0f, 1.0f);
    internalPosition_ += (moveTarget_ - internalPosition_) * t;
    // Ends the drag, so later frames only ease and do not choose the target again.
    startFingerPositionX_ = -1;
}

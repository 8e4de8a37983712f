/*
 * Starts and ends single tweens. Play passes a tween with a duration or a delay to the manager of
 * its variant through the static AddTween hook, and completes any other on the spot. Over
 * withdraws a waiting tween or flags a running one, without writing the target value or calling
 * onComplete.
 */
#include "game/ui/TweenInfo.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/nodeweave/NWComponent.h"
#include "game/ui/GetEase.h"
#include "game/ui/TweenManager.h"
#include "game/ui/TweenTargets.h"

void TweenCore::Start() {
    if (autoPlay)
        Play();
}

float TweenCore::Ease(float progress) const {
    if (easeType == EaseType::CustomCurve)
        return curve.Evaluate(progress);
    return InLevel::GetEase::GetEaseWithProgress(progress, easeType);
}

void TweenCore::Play() {
    // A delay alone is enough: with duration 0 and delay 1, the manager waits a second and then
    // finishes the tween in one step.
    if (duration > 0 || delay > 0) {
        // A timed tween before any manager exists goes to one created now, so it is not lost.
        if (variant_ == TweenVariant::Game) {
            if (!TweenManager::AddTween)
                TweenManager::CreateDefault();
            // Tested again because the hook is set in the Awake of the new manager, not by
            // CreateDefault itself.
            if (TweenManager::AddTween)
                TweenManager::AddTween(this);
        } else {
            if (!Zephrin::TweenManager::AddTween)
                Zephrin::TweenManager::CreateDefault();
            if (Zephrin::TweenManager::AddTween)
                Zephrin::TweenManager::AddTween(this);
        }
        return;
    }
    FinishAtOnce();
}

void TweenCore::FinishAtOnce() {
    isOver = true;
    engine::Component* target = targetComponent.Get();
    // With an unsuitable target the tween still counts as over, but nothing is written and
    // onComplete stays silent.
    if (TweenTargets::NeedsTarget(tweenType) && !TweenTargets::Fits(tweenType, target))
        return;
    TweenValues goal = TargetValues();
    // A fade changes alpha alone, so the rest of the colour is read from the target first: (1,
    // 0.5, 0, 1) with goal 0.2 becomes (1, 0.5, 0, 0.2).
    if (tweenType == TweenType::Fade || tweenType == TweenType::SpriteFade) {
        TweenValues current;
        TweenTargets::Capture(tweenType, target, current);
        goal.color = current.color;
        goal.color.a = goal.value;
    }
    if (tweenType == TweenType::BoundEvent) {
        InvokeOnTween(goal.value);
    } else if (tweenType == TweenType::NWComponent) {
        if (auto* nw = dynamic_cast<NWComponent*>(target))
            nw->SendF(NWMessage(), 1);
    } else {
        TweenTargets::Write(tweenType, target, goal);
    }
    if (useOnComplete)
        onComplete.Invoke();
}

void TweenCore::Over() {
    if (waiting_) {
        if (variant_ == TweenVariant::Game) {
            if (auto* m = TweenManager::Instance())
                m->CancelWaiting(this);
        } else if (auto* m = Zephrin::TweenManager::Instance()) {
            m->CancelWaiting(this);
        }
        // Cleared here too, since there may be no manager left to do it, and a tween marked as
        // waiting is refused by AddTweenToWaitingList.
        waiting_ = false;
    }
    isOver = true;
}

namespace Zephrin {

// Puts the captured value where StartValues reads it back, since one vector serves all types. A
// captured fade of 0.4 is stored as (0.4, 0, 0) and returned as value 0.4.
void TweenInfo::SetStartValues(const TweenValues& v) {
    switch (tweenType) {
        case TweenType::AnchoredMove:
        case TweenType::UIWeightHeight:
        case TweenType::AnchorMin:
        case TweenType::AnchorMax:
            start = {v.value2.x, v.value2.y, 0};
            break;
        case TweenType::Fade:
        case TweenType::GroupFade:
        case TweenType::SpriteFade:
            start = {v.value, 0, 0};
            break;
        default:
            start = v.value3;
            break;
    }
    startColor = v.color;
}

}  // namespace Zephrin

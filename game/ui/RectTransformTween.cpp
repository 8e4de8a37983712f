/*
 * Moves and resizes a rectangle over time and drives extra targets along with it. Play marks the
 * run and starts Run as a task, which waits out the delay, steps once per frame and finally writes
 * the exact end values. isPlaying blocks a second run. Terminate only raises isTerminated, which
 * Run checks after each frame wait; it then stops without moving the rectangle further or firing
 * onOver.
 */
#include "game/ui/RectTransformTween.h"

#include <algorithm>

#include "engine/core/App.h"
#include "game/ui/GetEase.h"

using engine::Vec2;
using engine::Vec4;

void RectTransformTween::TweenTarget::Update(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    Vec4 v{start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t, start.z + (end.z - start.z) * t,
           start.w + (end.w - start.w) * t};
    switch (dimension) {
        case 1:
            onUpdateFloat.Invoke(v.x);
            break;
        case 2:
            onUpdateVector2.Invoke({v.x, v.y});
            break;
        case 3:
            onUpdateVector3.Invoke({v.x, v.y, v.z});
            break;
        case 4:
            onUpdateVector4.Invoke(v);
            break;
        default:
            break;
    }
}

void RectTransformTween::Start() {
    if (autoPlay)
        Play();
}

// A run ends when the tween is disabled or its object deactivated; it must not stay marked as
// playing, or every later Play would be ignored.
void RectTransformTween::OnDisable() {
    StopAllTasks();
    isPlaying = false;
    isTerminated = false;
}

void RectTransformTween::Play() {
    if (isPlaying)
        return;
    isPlaying = true;
    isTerminated = false;
    StartTask(Run());
    // Fires as the run is started, without waiting for the delay to pass.
    if (useOnStart)
        onStart.Invoke();
}

void RectTransformTween::Terminate() {
    if (isPlaying)
        isTerminated = true;
}

float RectTransformTween::Ease(float progress) const {
    float e = easeType == EaseType::CustomCurve ? curve.Evaluate(progress)
                                                : InLevel::GetEase::GetEaseWithProgress(progress, easeType);
    // Clamping cuts off any overshoot of the curve, so the interpolated box stays between start
    // and end.
    return std::clamp(e, 0.0f, 1.0f);
}

void RectTransformTween::Apply(Vec2 centre, Vec2 size) {
    engine::ui::RectTransform* rect = target.Get();
    if (!rect)
        return;
    rect->SetSizeDelta(size);
    if (useGlobalPosition) {
        rect->SetPosition({centre.x, centre.y, 0});
    } else {
        rect->SetAnchoredPosition(centre);
    }
}

engine::Task RectTransformTween::Run() {
    double d = delay;
    while (d > 0) {
        co_await engine::NextFrame();
        if (isTerminated) {
            isPlaying = false;
            co_return;
        }
        d -= engine::Time::DeltaTime();
    }
    // The start is read after the delay, so a move made during the wait becomes the starting
    // point.
    if (engine::ui::RectTransform* rect = target.Get(); rect && duration > 0) {
        Vec2 p = useGlobalPosition ? rect->Position().XY() : rect->AnchoredPosition();
        Vec2 s = rect->Size();
        // Positions are treated as centres: size 100 x 50 at (0, 0) gives corners (-50, -25) and
        // (50, 25).
        Vec2 startMin = p - s / 2, startMax = p + s / 2;
        Vec2 endMin = targetPosition - targetSizeDelta / 2, endMax = targetPosition + targetSizeDelta / 2;
        float startAspect = s.y != 0 ? s.x / s.y : 0;
        float endAspect = targetSizeDelta.y != 0 ? targetSizeDelta.x / targetSizeDelta.y : 0;
        float startWidth = s.x, endWidth = targetSizeDelta.x;
        double elapsed = 0;
        while (elapsed < duration) {
            co_await engine::NextFrame();
            if (isTerminated) {
                isPlaying = false;
                co_return;
            }
            elapsed += engine::Time::DeltaTime();
            float e = Ease(static_cast<float>(elapsed / duration));
            float aspect = startAspect + (endAspect - startAspect) * e;
            Vec2 min = startMin + (endMin - startMin) * e;
            Vec2 max = startMax + (endMax - startMax) * e;
            float w = max.x - min.x, h = max.y - min.y;
            // The smallest rectangle of the interpolated aspect that covers the interpolated box.
            Vec2 size;
            // For a 200 x 100 box, aspect 3 exceeds 2 and gives 300 x 100, while aspect 1 gives
            // 200 x 200.
            if (h != 0 && aspect > w / h) {
                size = {aspect * h, h};
            } else {
                size = {w, aspect != 0 ? w / aspect : h};
            }
            Apply((min + max) / 2, size);
            // Extra targets follow the width reached rather than the time: from 100 to 300, a
            // width of 150 gives 0.25.
            if (!extraTargets.empty()) {
                // Equal widths leave nothing to follow; the end step passes 1.
                float t = endWidth != startWidth ? (size.x - startWidth) / (endWidth - startWidth) : 0.0f;
                for (const auto& extra : extraTargets)
                    extra.Update(t);
            }
        }
    }
    // With no positive duration this is the only step; after a timed run it replaces the last
    // interpolated values with the exact target.
    Apply(targetPosition, targetSizeDelta);
    for (const auto& extra : extraTargets)
        extra.Update(1);
    // The run still counts as playing here, so a Play called directly from an onOver listener
    // returns at once.
    if (useOnOver)
        onOver.Invoke();
    isPlaying = false;
}

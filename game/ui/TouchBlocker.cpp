/*
 * Turns the state of two global locks into a touch-blocking object and a loading animation. The
 * static calls change a lock, and the callbacks installed by Start pass the change to the one
 * current blocker. The blocking object follows both locks, while the animation follows the
 * animated lock alone and appears after a delay. Update restarts the two circles in turn while the
 * animation is shown.
 */
#include "game/ui/TouchBlocker.h"

#include "engine/core/App.h"
#include "engine/core/Statics.h"
#include "game/frame/SimpleCoroutine.h"

MultiLock TouchBlocker::normalLock{"TN"};
MultiLock TouchBlocker::animLock{"TA"};

namespace {
engine::Ref<TouchBlocker> current;

engine::StaticReset reset_([] {
    TouchBlocker::normalLock = MultiLock("TN");
    TouchBlocker::animLock = MultiLock("TA");
    current.Reset();
});

constexpr float kCircleRestartSeconds = 1.3f;
constexpr float kSecondCircleLag = 0.25f;

MultiLock& LockOf(bool withAnim) {
    return withAnim ? TouchBlocker::animLock : TouchBlocker::normalLock;
}
}  // namespace

void TouchBlocker::Block(bool withAnim) {
    LockOf(withAnim).Lock();
}

void TouchBlocker::Release(bool withAnim) {
    LockOf(withAnim).Unlock();
}

void TouchBlocker::ReleaseAll(bool withAnim) {
    LockOf(withAnim).UnlockAll();
}

bool TouchBlocker::Blocked() {
    return normalLock.Locked() || animLock.Locked();
}

TouchBlocker* TouchBlocker::Current() {
    return current.Get();
}

void TouchBlocker::Start() {
    // A duplicate leaves before it touches the callbacks, so the locks keep reporting to the first
    // blocker.
    if (current && current.Get() != this) {
        engine::GameObject::Destroy(&GetGameObject());
        return;
    }
    current = this;
    // The callbacks sit in static locks and may outlive this object, so they hold a checked
    // reference instead of a bare this.
    engine::Ref<TouchBlocker> self(this);
    normalLock.OnLock = [self] {
        if (self)
            self->ShowBlocker(true);
    };
    normalLock.OnUnlock = [self] {
        // Releasing the plain lock must not unblock touches while the animated lock is still held.
        if (self)
            self->ShowBlocker(animLock.Locked());
    };
    animLock.OnLock = [self] {
        if (self)
            self->OnAnimLock();
    };
    animLock.OnUnlock = [self] {
        if (self)
            self->OnAnimUnlock();
    };
    engine::GameObject::DontDestroyOnLoad(&GetGameObject());
    // Holds taken before this start are adopted as if taken now.
    ShowBlocker(Blocked());
    if (animLock.Locked())
        OnAnimLock();
}

void TouchBlocker::OnDestroy() {
    // A destroyed duplicate must not clear the callbacks of the current blocker.
    if (current.Get() != this)
        return;
    normalLock.OnLock = nullptr;
    normalLock.OnUnlock = nullptr;
    animLock.OnLock = nullptr;
    animLock.OnUnlock = nullptr;
    current.Reset();
}

void TouchBlocker::OnAnimLock() {
    ShowBlocker(true);
    engine::Ref<TouchBlocker> self(this);
    StopTask(delayedShow_);
    delayedShow_ = SimpleCoroutine::SimpleDelay(this, loadingAnimDelay, [self] {
        if (!self)
            return;
        self->ShowLoadingAnim(animLock.Locked());
        self->delayedShow_ = {};
    });
}

void TouchBlocker::OnAnimUnlock() {
    ShowLoadingAnim(false);
    ShowBlocker(normalLock.Locked());
    StopTask(delayedShow_);
    delayedShow_ = {};
}

void TouchBlocker::ShowBlocker(bool active) {
    if (blocker)
        blocker->SetActive(active);
}

void TouchBlocker::ShowLoadingAnim(bool show) {
    // Hiding an animation that was never shown stops here, so hideAnim does not play for a short
    // hold.
    if (show == animShown_)
        return;
    animShown_ = show;
    if (auto* ended = (show ? hideAnim : showAnim).Get())
        ended->Over();
    if (auto* wanted = (show ? showAnim : hideAnim).Get())
        wanted->Play();
    if (show) {
        // Circle 1 restarts at the next Update and circle 2 about 0.25 s later.
        circle1Countdown_ = 0;
        circle2Countdown_ = kSecondCircleLag;
    }
}

void TouchBlocker::Update() {
    float dt = static_cast<float>(engine::Time::DeltaTime());
    AdvanceCircle(circle1Countdown_, circle1, dt);
    AdvanceCircle(circle2Countdown_, circle2, dt);
}

// The countdown runs while the animation is hidden too, so the circles keep their 0.25 s lag.
void TouchBlocker::AdvanceCircle(float& countdown, const engine::Ref<engine::GameObject>& circle, float dt) {
    countdown -= dt;
    if (countdown > 0)
        return;
    if (animShown_ && circle) {
        // Switching off and on again restarts whatever the circle's object begins on being
        // enabled.
        circle->SetActive(false);
        circle->SetActive(true);
    }
    // Adding instead of assigning keeps the overshoot: a countdown at -0.02 becomes 1.28, so the
    // rhythm does not drift.
    countdown += kCircleRestartSeconds;
}

/*
 * Runs tweens for two separate managers that share one core. AddTweenToWaitingList puts a tween on
 * the scheduled list while its delay runs, or on the ready stack; Update moves ready tweens onto a
 * limited number of tracks and executes each running one per frame. The start value is captured
 * when a tween takes a track, and WriteAt then blends it towards the target. After the tracks,
 * Update advances the scheduled list, so a tween that falls due there starts in the next Update.
 */
#include "game/ui/TweenManager.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "game/nodeweave/NWComponent.h"
#include "game/ui/TweenTargets.h"

namespace {

engine::Ref<TweenManager> gameInstance;
engine::Ref<Zephrin::TweenManager> reducedInstance;

template <class T>
T Lerp(T a, T b, float e) {
    return a + (b - a) * e;
}

engine::Color LerpColor(engine::Color a, engine::Color b, float e) {
    return {a.r + (b.r - a.r) * e, a.g + (b.g - a.g) * e, a.b + (b.b - a.b) * e, a.a + (b.a - a.a) * e};
}

// Writes the value at eased progress e between the captured start and the target.
void WriteAt(TweenCore* tween, float e) {
    TweenValues start = tween->StartValues();
    TweenValues goal = tween->TargetValues();
    engine::Component* target = tween->targetComponent.Get();
    TweenValues v;
    switch (tween->tweenType) {
        case TweenType::Fade:
        case TweenType::SpriteFade:
            // The captured colour is kept and only alpha moves: from 0.2 to 1 at e = 0.5 it is
            // 0.6.
            v.color = start.color;
            v.color.a = Lerp(start.value, goal.value, e);
            break;
        case TweenType::Color:
            v.color = LerpColor(start.color, goal.color, e);
            break;
        case TweenType::NWComponent:
            if (auto* nw = dynamic_cast<NWComponent*>(target))
                nw->SendF(tween->NWMessage(), e);
            return;
        case TweenType::BoundEvent:
            tween->InvokeOnTween(Lerp(start.value, goal.value, e));
            return;
        default:
            v.value = Lerp(start.value, goal.value, e);
            v.value2 = Lerp(start.value2, goal.value2, e);
            v.value3 = Lerp(start.value3, goal.value3, e);
            break;
    }
    TweenTargets::Write(tween->tweenType, target, v);
}

engine::StaticReset resetTweenManagers([] {
    TweenManager::AddTween = nullptr;
    Zephrin::TweenManager::AddTween = nullptr;
    Zephrin::TweenManager::initialized = false;
    gameInstance.Reset();
    reducedInstance.Reset();
});

}  // namespace

// The reduced variant runs types 0 to 10 on a track; NWComponent, BoundEvent and Rotate are ended
// by TakeTrack instead.
bool TweenManagerCore::Executes(TweenCore* tween) {
    return tween->Variant() == TweenVariant::Game || static_cast<int>(tween->tweenType) <= 10;
}

void TweenManagerCore::TakeOver(std::function<void(TweenCore*)>& entry) {
    BuildTracks();
    engine::Ref<TweenManagerCore> self(this);
    // The static hook can be called after this manager is gone, so the reference is checked first.
    entry = [self](TweenCore* tween) {
        if (self)
            self->AddTweenToWaitingList(tween);
    };
    engine::GameObject::DontDestroyOnLoad(&GetGameObject());
}

void TweenManagerCore::BuildTracks() {
    // A manager with no track would never run a tween.
    tweenTrackSize = std::max(1, tweenTrackSize);
    // Update indexes this array up to tweenTrackSize, so that size must not grow afterwards
    // without rebuilding the tracks.
    tracks_.assign(tweenTrackSize, nullptr);
    scheduled_.reserve(64);
    ready_.reserve(64);
}

void TweenManagerCore::AddTweenToWaitingList(TweenCore* tween) {
    // On a track, or already waiting: a tween never holds two entries.
    if (!tween->isOver || tween->waiting_)
        return;
    // Time runs from minus the delay up to zero, then on through the duration: a delay of 0.5
    // starts at -0.5.
    tween->nowTime = -tween->delay;
    tween->waiting_ = true;
    if (tween->delay <= 0) {
        ready_.emplace_back(tween);
    } else {
        scheduled_.emplace_back(tween);
    }
}

// Searches both lists, as a tween whose delay has ended may still be waiting for a track. Returns
// whether an entry was removed.
bool TweenManagerCore::CancelWaiting(TweenCore* tween) {
    auto matches = [tween](const engine::Ref<TweenCore>& r) { return r.Get() == tween; };
    std::size_t before = scheduled_.size() + ready_.size();
    std::erase_if(scheduled_, matches);
    std::erase_if(ready_, matches);
    tween->waiting_ = false;
    return before != scheduled_.size() + ready_.size();
}

// Prepares a tween for a track and returns false, with the tween over, if its type is not run or
// its start value cannot be captured. nowTime is left alone, so time past the end of the delay
// counts towards the progress.
bool TweenManagerCore::TakeTrack(TweenCore* tween) {
    tween->waiting_ = false;
    if (!Executes(tween)) {
        tween->isOver = true;
        return false;
    }
    // A bound event has no property to read, so it keeps the start value it was given.
    if (tween->tweenType != TweenType::BoundEvent) {
        TweenValues start = tween->StartValues();
        if (!TweenTargets::Capture(tween->tweenType, tween->targetComponent.Get(), start)) {
            tween->isOver = true;
            return false;
        }
        tween->SetStartValues(start);
    }
    if (tween->useOnStart)
        tween->onStart.Invoke();
    tween->isOver = false;
    return true;
}

// Takes the newest entry first and discards destroyed or refused tweens on the way. A null result
// therefore means that the stack is empty.
engine::Ref<TweenCore> TweenManagerCore::TakeNextReady() {
    while (!ready_.empty()) {
        engine::Ref<TweenCore> next = ready_.back();
        ready_.pop_back();
        if (next && TakeTrack(next.Get()))
            return next;
    }
    return nullptr;
}

void TweenManagerCore::Execute(TweenCore* tween) {
    engine::Component* target = tween->targetComponent.Get();
    bool needsTarget = TweenTargets::NeedsTarget(tween->tweenType);
    if (needsTarget && !target) {
        tween->isOver = true;
        return;
    }
    tween->nowTime += static_cast<float>(engine::Time::DeltaTime());
    if (needsTarget && !TweenTargets::Fits(tween->tweenType, target)) {
        tween->isOver = true;
        return;
    }
    // A zero duration finishes at once rather than dividing by it.
    if (tween->duration <= 0 || tween->nowTime > tween->duration) {
        tween->nowTime = tween->duration;
        float last = 1;
        if (tween->easeType == EaseType::CustomCurve && tween->Variant() == TweenVariant::Game) {
            last = tween->curve.Evaluate(1);
        }
        WriteAt(tween, tween->tweenType == TweenType::NWComponent ? 1.0f : last);
        if (tween->useOnComplete)
            tween->onComplete.Invoke();
        tween->isOver = true;
        return;
    }
    WriteAt(tween, tween->Ease(tween->nowTime / tween->duration));
}

// Keeps running tweens packed at the front of the tracks. A free slot takes a ready tween, or else
// the last running one from the end. With A, free, C, free and nothing ready, A runs, C runs and
// moves to slot 1, and the working size becomes 2.
void TweenManagerCore::Update() {
    float dt = static_cast<float>(engine::Time::DeltaTime());
    int last = workingTrackSize_ - 1;
    int i = 0;
    auto running = [this](int k) { return tracks_[k] && !tracks_[k]->isOver; };
    while (i <= last) {
        if (running(i)) {
            Execute(tracks_[i].Get());
            ++i;
            continue;
        }
        if (auto next = TakeNextReady()) {
            tracks_[i] = next;
            Execute(next.Get());
            ++i;
            continue;
        }
        int found = -1;
        for (int j = last; j > i; --j) {
            if (running(j)) {
                found = j;
                break;
            }
            // Slots passed over in the search hold nothing that runs, so their references are
            // released.
            tracks_[j] = nullptr;
        }
        if (found < 0) {
            tracks_[i] = nullptr;
            break;
        }
        Execute(tracks_[found].Get());
        tracks_[i] = tracks_[found];
        tracks_[found] = nullptr;
        // The moved tween has already run this frame; lowering the end keeps the loop away from
        // its old slot.
        last = found - 1;
        ++i;
    }
    int n = i;
    // Ready tweens left over open new tracks behind the packed ones. Those that find no room stay
    // on the stack for the next Update.
    while (n < tweenTrackSize && !ready_.empty()) {
        if (auto next = TakeNextReady()) {
            tracks_[n] = next;
            Execute(next.Get());
            ++n;
        }
    }
    if (!ready_.empty())
        engine::Log::Warning("TweenManager: TweenTrackSize is not enough");
    workingTrackSize_ = n;

    // Each scheduled tween advances once; due ones go to the ready stack, and the list is kept
    // compact by filling a freed position from its end.
    std::size_t p = 0;
    while (p < scheduled_.size()) {
        TweenCore* t = scheduled_[p].Get();
        if (!t) {
            // The position is not advanced, because the entry moved here has not received this
            // frame's time yet.
            scheduled_[p] = scheduled_.back();
            scheduled_.pop_back();
            continue;
        }
        t->nowTime += dt;
        if (t->nowTime < 0) {
            ++p;
            continue;
        }
        ready_.push_back(scheduled_[p]);
        // Fills the gap from the end, advancing each tail as it goes. With A due, B waiting and C
        // due, A and C go to the ready stack and B moves to position 0.
        for (;;) {
            if (scheduled_.size() - 1 > p) {
                engine::Ref<TweenCore> tail = scheduled_.back();
                if (tail)
                    tail->nowTime += dt;
                if (!tail || tail->nowTime >= 0) {
                    if (tail)
                        ready_.push_back(tail);
                    scheduled_.pop_back();
                    continue;
                }
                scheduled_[p] = tail;
                scheduled_.pop_back();
                // The moved tail has had its time already, so it is stepped over instead of being
                // advanced twice.
                ++p;
            } else {
                // The due tween was itself the last entry, so it is simply removed.
                scheduled_.pop_back();
            }
            break;
        }
    }
}

std::function<void(TweenCore*)> TweenManager::AddTween;

TweenManager* TweenManager::Instance() {
    return gameInstance.Get();
}

void TweenManager::Initialize() {
    if (!AddTween)
        CreateDefault();
}

TweenManager* TweenManager::CreateDefault() {
    return CreatePersistent<TweenManager>(kSelfCreatedWarning);
}

void TweenManager::Awake() {
    // A second manager destroys its object without touching the hook, and OnDestroy ignores it
    // because it never became the instance.
    if (gameInstance && gameInstance.Get() != this) {
        engine::GameObject::Destroy(&GetGameObject());
        return;
    }
    gameInstance = this;
    TakeOver(AddTween);
}

void TweenManager::OnDestroy() {
    if (gameInstance.Get() == this) {
        gameInstance.Reset();
        // With the hook empty, the next timed Play creates a new manager instead of calling one
        // that is gone.
        AddTween = nullptr;
    }
}

namespace Zephrin {

std::function<void(TweenCore*)> TweenManager::AddTween;
bool TweenManager::initialized = false;

TweenManager* TweenManager::Instance() {
    return reducedInstance.Get();
}

TweenManager* TweenManager::CreateDefault() {
    return CreatePersistent<TweenManager>(kSelfCreatedWarning);
}

void TweenManager::Awake() {
    // A new manager gives way only while the flag is set and another instance lives; otherwise it
    // takes over the hook.
    if (initialized && reducedInstance && reducedInstance.Get() != this) {
        engine::GameObject::Destroy(&GetGameObject());
        return;
    }
    reducedInstance = this;
    initialized = true;
    TakeOver(AddTween);
}

void TweenManager::OnDestroy() {
    if (reducedInstance.Get() == this) {
        reducedInstance.Reset();
        AddTween = nullptr;
        initialized = false;
    }
}

}  // namespace Zephrin

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// What screens need of one tween: play it, or mark it over where it stands. The tween engine's
// tween components implement it; screens hold them as component references.
class ITweenPlayable {
public:
    virtual ~ITweenPlayable() = default;
    virtual void Play() = 0;
    virtual void Over() = 0;
};

// Both do nothing when the reference is empty or not a tween.
inline void PlayTween(const engine::Ref<engine::Component>& tween) {
    if (auto* t = dynamic_cast<ITweenPlayable*>(tween.Get()))
        t->Play();
}

inline void OverTween(const engine::Ref<engine::Component>& tween) {
    if (auto* t = dynamic_cast<ITweenPlayable*>(tween.Get()))
        t->Over();
}

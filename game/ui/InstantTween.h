#pragma once

#include "engine/core/Event.h"
#include "game/ui/TweenPlayable.h"

// A tween of no duration: playing it fires onComplete at once. It stands where a timed tween goes
// until screens use the tween engine's tweens.
class InstantTween : public engine::Component, public ITweenPlayable {
public:
    void Play() override;
    void Over() override { ++overCount_; }

    int PlayCount() const { return playCount_; }
    int OverCount() const { return overCount_; }

    engine::Event<> onComplete;

private:
    int playCount_ = 0;
    int overCount_ = 0;
};

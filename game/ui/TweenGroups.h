/*
 * Controls that drive several tweens as one: a one-shot control for the tweens on its own object,
 * and a state control that stops the groups of the other states before it plays the group of the
 * new one. The state control collects its groups at Awake, so SetState has nothing to play before
 * that. Both exist for the game's tweens and, in the namespace, for the reduced ones.
 */
#pragma once

#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "game/ui/TweenInfo.h"

class RectTransformTween;

// Plays or stops all tweens of its own object at once.
class TweenOneShootControl : public engine::Component {
public:
    bool autoPlay = false;
    // Awake replaces both lists with what it finds on the object, so earlier contents are lost.
    std::vector<engine::Ref<TweenInfo>> tweenInfos;
    std::vector<engine::Ref<RectTransformTween>> rectTransformTweens;

    // Restarts every tween from its current value, then plays the rectangle morphs.
    void Play();
    void Stop();

protected:
    void Awake() override;
    void OnEnable() override;
};

// Switches between groups of tweens that stand for the states of a widget; group k is the tweens of
// state object k.
template <class TInfo>
class BasicTweenStateControl : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> stateAnimationControllers;
    float blockTime = 0;

    int State() const { return state_; }

    void SetState(int state) {
        // A request within blockTime of the last accepted one is dropped, not queued. With
        // blockTime 0.5, a call 0.2 s after an accepted one changes nothing. The time counts from
        // 0, so the first call is held to it too.
        if (activeTime_ < blockTime)
            return;
        // Reset before the comparison, so asking for the current state again also restarts the
        // block time.
        activeTime_ = 0;
        if (state == state_)
            return;
        state_ = state;
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            if (static_cast<int>(g) == state)
                continue;
            for (auto& tween : groups_[g]) {
                if (!tween)
                    continue;
                // A game tween still in its delay is cancelled as well; a reduced one just gets
                // the flag, so its waiting entry remains.
                if (tween->Variant() == TweenVariant::Game) {
                    tween->Over();
                } else {
                    tween->isOver = true;
                }
            }
        }
        // A state without a group, such as -1, is stored and stops all groups but plays none.
        if (state >= 0 && state < static_cast<int>(groups_.size())) {
            for (auto& tween : groups_[state]) {
                if (tween)
                    tween->Play();
            }
        }
    }

protected:
    void Awake() override {
        groups_.clear();
        for (auto& holder : stateAnimationControllers) {
            std::vector<engine::Ref<TInfo>> group;
            if (holder) {
                for (TInfo* t : holder->template GetComponents<TInfo>())
                    group.emplace_back(t);
            }
            // A missing holder still adds an empty group, otherwise later groups would shift to
            // the wrong state numbers.
            groups_.push_back(std::move(group));
        }
    }
    void Update() override { activeTime_ += static_cast<float>(engine::Time::DeltaTime()); }

private:
    std::vector<std::vector<engine::Ref<TInfo>>> groups_;
    float activeTime_ = 0;
    int state_ = -1;
};

using TweenStateControl = BasicTweenStateControl<TweenInfo>;

namespace Zephrin {

class TweenOneShootControl : public engine::Component {
public:
    bool autoPlay = false;

    void Play();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    // Inside this namespace the name means the reduced TweenInfo, not the game's.
    std::vector<engine::Ref<TweenInfo>> tweenInfos_;
};

using TweenStateControl = BasicTweenStateControl<TweenInfo>;

}  // namespace Zephrin

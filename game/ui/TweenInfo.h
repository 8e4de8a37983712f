#pragma once

#include <string>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/ui/EaseType.h"

class TweenManager;

// The game's engine and the account window's reduced copy are one engine; the variant carries the
// few rules in which they differ.
enum class TweenVariant { Game, Reduced };

// What a tween animates. Ids are stored in scene data.
enum class TweenType {
    Move = 0,
    LocalMove = 1,
    AnchoredMove = 2,
    Scale = 3,
    UIWeightHeight = 4,
    Fade = 5,
    GroupFade = 6,
    SpriteFade = 7,
    AnchorMin = 8,
    AnchorMax = 9,
    Color = 10,
    NWComponent = 11,
    BoundEvent = 12,
    Rotate = 13,
};

// Every value a tween can hold, whatever its type reads of it.
struct TweenValues {
    float value = 0;
    engine::Vec2 value2{};
    engine::Vec3 value3{};
    engine::Color color{};
};

// One animation of one target component, advanced by the tween manager on a track.
class TweenCore : public engine::Component {
public:
    using EaseType = ::EaseType;

    engine::Ref<engine::Component> targetComponent;
    float duration = 0;
    float delay = 0;
    EaseType easeType = EaseType::Liner;
    engine::AnimationCurve curve;
    TweenType tweenType = TweenType::Move;
    bool useOnStart = false;
    bool useOnComplete = false;
    engine::Event<> onStart;
    engine::Event<> onComplete;
    float nowTime = 0;
    bool autoPlay = false;
    // True unless the tween holds a track.
    bool isOver = true;

    void Play();
    // Ends the tween: one on a track is dropped at the next pass; one still waiting is cancelled.
    void Over();
    // Scheduled or ready, not yet on a track.
    bool IsWaiting() const { return waiting_; }

    TweenVariant Variant() const { return variant_; }
    virtual TweenValues TargetValues() const = 0;
    virtual TweenValues StartValues() const = 0;
    virtual void SetStartValues(const TweenValues& v) = 0;
    // Receives each value of a bound-event tween (game variant only).
    virtual void InvokeOnTween(float) {}
    virtual std::string NWMessage() const { return {}; }

protected:
    explicit TweenCore(TweenVariant variant) : variant_(variant) {}
    void Start() override;

private:
    friend class TweenManagerCore;
    void FinishAtOnce();
    float Ease(float progress) const;

    TweenVariant variant_;
    bool waiting_ = false;
};

class TweenInfo : public TweenCore {
public:
    TweenInfo() : TweenCore(TweenVariant::Game) {}

    float target = 0;
    engine::Vec2 target2{};
    engine::Vec3 target3{};
    engine::Color targetColor{};
    engine::Event<float> onTween;
    float startValue = 0;
    engine::Color startColor{};
    engine::Vec2 startValue2{};
    engine::Vec3 startValue3{};
    std::string nwMessage;

    TweenValues TargetValues() const override { return {target, target2, target3, targetColor}; }
    TweenValues StartValues() const override { return {startValue, startValue2, startValue3, startColor}; }
    void SetStartValues(const TweenValues& v) override {
        startValue = v.value;
        startValue2 = v.value2;
        startValue3 = v.value3;
        startColor = v.color;
    }
    void InvokeOnTween(float v) override { onTween.Invoke(v); }
    std::string NWMessage() const override { return nwMessage; }
};

namespace Zephrin {

// The account window's tween: every target but a colour in `target`, every captured value in `start`.
class TweenInfo : public TweenCore {
public:
    TweenInfo() : TweenCore(TweenVariant::Reduced) {}

    engine::Vec3 start{};
    engine::Vec3 target{};
    engine::Color startColor{};
    engine::Color targetColor{};

    TweenValues TargetValues() const override {
        return {target.x, {target.x, target.y}, target, targetColor};
    }
    TweenValues StartValues() const override { return {start.x, {start.x, start.y}, start, startColor}; }
    void SetStartValues(const TweenValues& v) override;
};

}  // namespace Zephrin

/*
 * Gathers the tweens found on a control's own object at Awake and starts or stops them together,
 * for both the game's tweens and the reduced ones. Each enabling plays them again when autoPlay is
 * set.
 */
#include "game/ui/TweenGroups.h"

#include "game/ui/RectTransformTween.h"

namespace {

template <class TInfo>
void RestartAll(const std::vector<engine::Ref<TInfo>>& tweens) {
    for (auto& tween : tweens) {
        if (!tween)
            continue;
        // The manager refuses a tween that is not over, so the flag has to be raised before Play.
        // A tween still waiting is refused all the same and keeps its remaining delay.
        tween->isOver = true;
        tween->Play();
    }
}

template <class TInfo>
std::vector<engine::Ref<TInfo>> Collect(engine::GameObject& go) {
    std::vector<engine::Ref<TInfo>> out;
    for (TInfo* t : go.GetComponents<TInfo>())
        out.emplace_back(t);
    return out;
}

}  // namespace

void TweenOneShootControl::Awake() {
    tweenInfos = Collect<TweenInfo>(GetGameObject());
    rectTransformTweens = Collect<RectTransformTween>(GetGameObject());
}

void TweenOneShootControl::OnEnable() {
    if (autoPlay)
        Play();
}

void TweenOneShootControl::Play() {
    RestartAll(tweenInfos);
    for (auto& morph : rectTransformTweens) {
        if (morph)
            morph->Play();
    }
}

// Over rather than a bare flag, so that tweens still in their delay are cancelled as well.
void TweenOneShootControl::Stop() {
    for (auto& tween : tweenInfos) {
        if (tween)
            tween->Over();
    }
    for (auto& morph : rectTransformTweens) {
        // Only a morph that is playing is terminated; the others are left untouched.
        if (morph && morph->isPlaying)
            morph->Terminate();
    }
}

namespace Zephrin {

void TweenOneShootControl::Awake() {
    tweenInfos_ = Collect<TweenInfo>(GetGameObject());
}

void TweenOneShootControl::OnEnable() {
    if (autoPlay)
        Play();
}

void TweenOneShootControl::Play() {
    RestartAll(tweenInfos_);
}

}  // namespace Zephrin

/*
 * Checks the two components that play tweens in groups. The state control maps a state number to a
 * list of holder objects, plays the tweens of the chosen holder and ends the others, and it
 * ignores calls that come too soon after the last accepted one. The one-shot control plays or ends
 * the tweens on its own object together. Both rely on the TweenManager made in SetUp.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/TweenGroups.h"
#include "game/ui/TweenManager.h"

using namespace engine;
using engine::ui::RectTransform;

namespace {

class TweenGroupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Frames of 0.125 s are exact in binary, so sums such as two frames = 0.25 s carry no
        // rounding.
        runner.SetFrameSeconds(0.125);
        GameObject::Create("TweenManager")->AddComponent<TweenManager>();
    }

    TweenInfo* GroupFade(GameObject* holder, engine::ui::CanvasGroup* group, float to,
                         float duration = 0.5f) {
        // The tween sits on the holder while the faded group lives elsewhere, so several holders
        // can compete for one group.
        auto* t = holder->AddComponent<TweenInfo>();
        t->tweenType = TweenType::GroupFade;
        t->targetComponent = group;
        t->target = to;
        t->duration = duration;
        return t;
    }
    HeadlessRunner runner;
};

TEST_F(TweenGroupsTest, StateControlPlaysOneGroupAndEndsTheOthers) {
    auto* panel = GameObject::Create<RectTransform>("panel");
    auto* group = panel->AddComponent<engine::ui::CanvasGroup>();
    GameObject* shown = GameObject::Create("shown", panel);
    GameObject* hidden = GameObject::Create("hidden", panel);
    GroupFade(shown, group, 1);
    GroupFade(hidden, group, 0);
    TweenStateControl* states;
    {
        ConstructionScope scope;
        states = panel->AddComponent<TweenStateControl>();
        // The position in the list is the state number: 0 fades to 1, 1 fades to 0.
        states->stateAnimationControllers = {shown, hidden};
        states->blockTime = 0.2f;
    }
    group->SetAlpha(0.5f);
    states->SetState(1);  // within the block time of creation: ignored
    EXPECT_EQ(states->State(), -1);
    runner.Steps(2);
    states->SetState(1);
    runner.Steps(2);
    EXPECT_LT(group->Alpha(), 0.5f);
    states->SetState(0);  // 0.25 s after the last accepted call: past the block time
    // 0.625 s outlasts the 0.5 s fade. If the fade-out were still running, it would pull the alpha
    // away from 1.
    runner.Steps(5);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    states->SetState(7);  // no such group: every group ends, nothing plays
    // The state is stored as given, even without a matching holder.
    EXPECT_EQ(states->State(), 7);
}

TEST_F(TweenGroupsTest, OneShotRestartsEveryTweenFromItsCurrentValueAndStopEndsThem) {
    auto* go = GameObject::Create<RectTransform>("button");
    auto* image = go->AddComponent<engine::ui::Text>();
    image->SetColor({1, 1, 1, 0});
    auto* fade = go->AddComponent<TweenInfo>();
    fade->tweenType = TweenType::Fade;
    fade->targetComponent = image;
    fade->target = 1;
    fade->duration = 1;
    auto* scale = go->AddComponent<TweenInfo>();
    scale->tweenType = TweenType::Scale;
    scale->targetComponent = &go->GetTransform();
    scale->target3 = {2, 2, 2};
    scale->duration = 1;
    scale->delay = 2.0f;
    auto* shot = go->AddComponent<TweenOneShootControl>();
    shot->Play();
    runner.Steps(4);
    float alpha = image->GetColor().a;
    EXPECT_NEAR(alpha, 0.5f, 1e-4);
    shot->Play();  // restart: from the current alpha
    // The start value is read when the tween takes its track, not inside Play, so one step is
    // needed first.
    runner.Step();
    EXPECT_FLOAT_EQ(fade->startValue, alpha);
    shot->Stop();
    // These 2.5 s would outlast the 2 s delay of the scale tween, so an unchanged scale proves it
    // was cancelled.
    runner.Steps(20);
    EXPECT_LT(image->GetColor().a, 1);
    EXPECT_FLOAT_EQ(go->GetTransform().LocalScale().x, 1);  // the delayed one was cancelled too
}

}  // namespace

/*
 * Checks a tween that morphs one rectangle into another size and position. The fixture sets a
 * fixed frame length and a duration of 1, and each test plays the morph, steps a counted number of
 * frames and compares the rectangle, the playing flag or the events.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/RectTransformTween.h"

using namespace engine;
using engine::ui::RectTransform;

namespace {

class RectMorphTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Frames of 0.125 s make the duration of 1 exactly eight steps, so four steps are halfway.
        runner.SetFrameSeconds(0.125);
        root = GameObject::Create<RectTransform>("root");
        auto* r = static_cast<RectTransform*>(&root->GetTransform());
        r->SetSizeDelta({1000, 1000});
        auto* go = GameObject::Create<RectTransform>("thumb", root);
        rect = static_cast<RectTransform*>(&go->GetTransform());
        rect->SetSizeDelta({100, 100});
        rect->SetAnchoredPosition({0, 0});
        morph = go->AddComponent<RectTransformTween>();
        morph->target = rect;
        morph->duration = 1;
        morph->targetSizeDelta = {200, 50};
        morph->targetPosition = {0, 0};
    }
    HeadlessRunner runner;
    GameObject* root = nullptr;
    RectTransform* rect = nullptr;
    RectTransformTween* morph = nullptr;
};

TEST_F(RectMorphTest, HalfwayTheSizeCoversTheBoxAtTheInterpolatedAspect) {
    morph->Play();
    runner.Steps(4);
    // Halfway the box is 150 x 75, and the aspect, going from 1 to 4, is 2.5. Height 75 needs
    // width 75 * 2.5 = 187.5 to cover the box, so the width runs ahead of a straight 150.
    EXPECT_NEAR(rect->SizeDelta().x, 187.5f, 1e-3);
    EXPECT_NEAR(rect->SizeDelta().y, 75.0f, 1e-3);
    EXPECT_NEAR(rect->AnchoredPosition().x, 0, 1e-4);
    runner.Steps(4);
    EXPECT_FLOAT_EQ(rect->SizeDelta().x, 200);
    EXPECT_FLOAT_EQ(rect->SizeDelta().y, 50);
    EXPECT_FALSE(morph->isPlaying);
}

TEST_F(RectMorphTest, ZeroDurationEndsInsidePlayBeforeOnStart) {
    morph->duration = 0;
    std::vector<std::string> order;
    morph->useOnStart = morph->useOnOver = true;
    morph->onStart.AddListener([&] { order.push_back("start"); });
    morph->onOver.AddListener([&] { order.push_back("over"); });
    morph->Play();
    // With no time to wait, Play reaches the end before it gets to onStart, so listeners cannot
    // count on start coming first.
    EXPECT_EQ(order, (std::vector<std::string>{"over", "start"}));
    EXPECT_FLOAT_EQ(rect->SizeDelta().x, 200);
}

TEST_F(RectMorphTest, TerminateDuringTheDelayWritesNothing) {
    morph->delay = 0.5f;
    bool over = false;
    morph->useOnOver = true;
    morph->onOver.AddListener([&] { over = true; });
    morph->Play();
    morph->Play();  // ignored while playing
    // One frame is 0.125 s of the 0.5 s delay, so the terminate arrives before the first write and
    // the width stays 100.
    runner.Step();
    morph->Terminate();
    runner.Steps(20);
    EXPECT_FALSE(over);
    EXPECT_FALSE(morph->isPlaying);
    EXPECT_FLOAT_EQ(rect->SizeDelta().x, 100);
}

TEST_F(RectMorphTest, DeactivatingMidMorphLeavesItReadyToPlayAgain) {
    morph->Play();
    runner.Steps(2);
    morph->GetGameObject().SetActive(false);
    // Deactivation has to clear the flag, because Play is ignored while it is set and the morph
    // could never start again.
    EXPECT_FALSE(morph->isPlaying);
    morph->GetGameObject().SetActive(true);
    morph->Play();
    EXPECT_TRUE(morph->isPlaying);
    runner.Steps(9);
    EXPECT_FLOAT_EQ(rect->SizeDelta().x, 200);
}

TEST_F(RectMorphTest, ExtraTargetsFollowTheWidthAndBadDimensionsDoNothing) {
    RectTransformTween::TweenTarget follow;
    follow.dimension = 1;
    follow.start = {0, 0, 0, 0};
    follow.end = {10, 0, 0, 0};
    std::vector<float> seen;
    follow.onUpdateFloat.AddListener([&](float v) { seen.push_back(v); });
    // push_back stores a copy, so the listener has to be added beforehand.
    morph->extraTargets.push_back(follow);
    RectTransformTween::TweenTarget ignored;
    // No update event belongs to dimension 5, so even the Vector4 listener must stay silent.
    ignored.dimension = 5;
    bool called = false;
    ignored.onUpdateVector4.AddListener([&](Vec4) { called = true; });
    morph->extraTargets.push_back(ignored);
    morph->Play();
    runner.Steps(8);
    ASSERT_FALSE(seen.empty());
    // Entry 3 is the fourth frame, halfway in time. The width has covered 87.5 of its 100, so the
    // value is 8.75 and not 5.
    EXPECT_NEAR(seen[3], (187.5f - 100) / 100 * 10, 1e-3);
    EXPECT_FLOAT_EQ(seen.back(), 10);
    EXPECT_FALSE(called);
}

}  // namespace

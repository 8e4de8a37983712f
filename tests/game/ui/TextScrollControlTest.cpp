#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/TextScrollControl.h"
#include "tests/game/ui/UiCanvas.h"

using namespace engine;
using engine::ui::RectTransform;
using engine::ui::Text;

namespace {

// A 100-wide viewport, inset 10, gap 20, scrolling 60 units a second: one unit per 1/60 s frame.
// The copies' widths stand in for the layout that sizes them to their text.
class TextScrollControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* viewport = GameObject::Create<RectTransform>("viewport", canvas);
        Rect(viewport)->SetSizeDelta({100, 30});
        mask = viewport->AddComponent<engine::ui::RectMask2D>();
        mask->SetSoftness({0, 4});
        GameObject* first = GameObject::Create<RectTransform>("text", viewport);
        GameObject* second = GameObject::Create<RectTransform>("text2", viewport);
        scroll = viewport->AddComponent<TextScrollControl>();
        scroll->gradiateSize = 10;
        scroll->gapSize = 20;
        scroll->scrollDelay = 0.5f;
        scroll->scrollSpeed = 60;
        scroll->scrollPauseTime = 1;
        scroll->text = first->AddComponent<Text>();
        scroll->text2 = second->AddComponent<Text>();
        scroll->rectTransform = Rect(viewport);
        scroll->textTransform = Rect(first);
        scroll->textTransform2 = Rect(second);
        scroll->rectMask = mask;
        runner.Step();
    }
    static RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(&go->GetTransform()); }
    float X1() const { return scroll->textTransform->AnchoredPosition().x; }
    float X2() const { return scroll->textTransform2->AnchoredPosition().x; }
    void Show(const std::string& content, float width) {
        scroll->textTransform->SetSizeDelta({width, 30});
        scroll->textTransform2->SetSizeDelta({width, 30});
        scroll->SetText(content);
    }

    HeadlessRunner runner;
    GameObject* canvas = uitest::MakeTestCanvas();
    engine::ui::RectMask2D* mask = nullptr;
    TextScrollControl* scroll = nullptr;
};

TEST_F(TextScrollControlTest, TextThatFitsStaysAtTheInsetOrCentred) {
    Show("short", 79);
    runner.Steps(60);
    EXPECT_FLOAT_EQ(X1(), 10);
    EXPECT_FALSE(mask->IsActiveAndEnabled());
    EXPECT_FALSE(scroll->text2->GetGameObject().ActiveSelf());

    scroll->text->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    scroll->alignCenter = true;
    Show("other", 79);
    runner.Steps(2);
    EXPECT_FLOAT_EQ(X1(), 10.5f);
    EXPECT_FALSE(scroll->cancellationTokenSource.IsRunning());
}

TEST_F(TextScrollControlTest, StartSetsTheTopLeftAnchorAndReadsTheCentredAlignment) {
    EXPECT_EQ(scroll->textTransform->Pivot(), (Vec2{0, 1}));
    EXPECT_EQ(scroll->textTransform->AnchorMin(), (Vec2{0, 1}));
    EXPECT_EQ(scroll->textTransform->AnchorMax(), (Vec2{0, 1}));
    EXPECT_FALSE(scroll->alignCenter);
}

TEST_F(TextScrollControlTest, TextAsWideAsTheInnerBoxScrollsAndTheCopiesTakeTurnsResting) {
    Show("a long title", 80);
    runner.Step();
    EXPECT_TRUE(mask->IsActiveAndEnabled());
    EXPECT_EQ(mask->Softness(), (Vec2{20, 4}));
    EXPECT_TRUE(scroll->text2->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(X1(), 10);
    EXPECT_FLOAT_EQ(X2(), 100);

    // After the delay the second copy moves in one gap behind and both move one unit a frame.
    ASSERT_TRUE(runner.RunUntil([&] { return X2() != 100; }, 40));
    EXPECT_NEAR(X1(), 9, 1e-3);
    EXPECT_NEAR(X2(), 109, 1e-3);
    runner.Steps(5);
    EXPECT_NEAR(X1(), 4, 1e-3);
    EXPECT_NEAR(X2(), 104, 1e-3);

    // The second copy comes to rest at the inset, the first waits behind it for the pause.
    auto at = [](float x, float expected) { return std::abs(x - expected) < 1e-3f; };
    ASSERT_TRUE(runner.RunUntil([&] { return at(X2(), 10) && at(X1(), 110); }, 200));
    runner.Steps(50);
    EXPECT_NEAR(X2(), 10, 1e-3);
    EXPECT_NEAR(X1(), 110, 1e-3);
    runner.Steps(20);
    EXPECT_LT(X2(), 10);
    EXPECT_LT(X1(), 110);

    // Then the first rests at the inset again.
    ASSERT_TRUE(runner.RunUntil([&] { return at(X1(), 10) && at(X2(), 110); }, 200));
    runner.Steps(50);
    EXPECT_NEAR(X1(), 10, 1e-3);
    EXPECT_NEAR(X2(), 110, 1e-3);
}

TEST_F(TextScrollControlTest, SameTextDoesNotRestartButANewOneDoes) {
    Show("a long title", 120);
    runner.Steps(60);
    const float moving = X1();
    EXPECT_LT(moving, 10);
    scroll->SetText("a long title");
    runner.Step();
    EXPECT_NEAR(X1(), moving - 1, 1e-3);

    // A new text written twice in one frame runs one scroll, not two at double speed.
    Show("another long title", 120);
    Show("yet another long title", 120);
    EXPECT_FLOAT_EQ(X1(), 10);
    runner.Steps(32);
    const float before = X1();
    runner.Step();
    EXPECT_NEAR(X1(), before - 1, 1e-3);
}

}  // namespace

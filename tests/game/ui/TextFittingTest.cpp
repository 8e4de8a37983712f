/*
 * Checks two ways of tying a rectangle to its text: a fitter that sizes the text's own rectangle
 * up to a cap, and a sizer that sets another rectangle from the text plus an offset. Each test
 * changes the text, steps the runner and then reads the width, since the new size is there only
 * after a frame. Expected widths are letter counts times the font's advance.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/TextFitting.h"
#include "tests/game/ui/UiCanvas.h"

using namespace engine;
using engine::ui::RectTransform;
using engine::ui::Text;

namespace {

// The default test font at size 20 advances 10 px per Latin letter.
class TextFittingTest : public ::testing::Test {
protected:
    // The size set here matters beyond layout: TextSizeFitter takes the width it first meets as
    // its upper limit.
    GameObject* MakeText(const char* name, Vec2 size, const std::string& content) {
        auto* go = GameObject::Create<RectTransform>(name, canvas);
        static_cast<RectTransform*>(&go->GetTransform())->SetSizeDelta(size);
        auto* text = go->AddComponent<Text>();
        text->SetFontSize(20);
        text->SetText(content);
        return go;
    }
    RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(&go->GetTransform()); }

    HeadlessRunner runner;
    GameObject* canvas = uitest::MakeTestCanvas();
};

TEST_F(TextFittingTest, FitterShrinksToTheTextAndGrowsBackOnlyToTheFirstWidth) {
    GameObject* go = MakeText("label", {100, 30}, "ab");
    go->AddComponent<TextSizeFitter>();
    runner.Step();
    EXPECT_FLOAT_EQ(Rect(go)->Size().x, 20);
    go->GetComponent<Text>()->SetText("abcdefghijklmnop");
    runner.Step();
    // Sixteen letters need 160, but the width at the first layout was 100 and stays the limit,
    // even though the label had shrunk to 20 in between.
    EXPECT_FLOAT_EQ(Rect(go)->Size().x, 100);
}

TEST_F(TextFittingTest, FitterFirstLaidOutAtZeroWidthNeverCaps) {
    GameObject* go = MakeText("label", {0, 30}, "abcdefghijklmnop");
    go->AddComponent<TextSizeFitter>();
    runner.Step();
    // A first width of 0 means no limit rather than a limit of 0, so the label gets the full 16 x
    // 10.
    EXPECT_FLOAT_EQ(Rect(go)->Size().x, 160);
}

TEST_F(TextFittingTest, AutoSizeFollowsTheTextOnlyWhenItChanges) {
    GameObject* label = MakeText("label", {500, 30}, "abc");
    auto* bubble = GameObject::Create<RectTransform>("bubble", canvas);
    auto* bubbleRect = static_cast<RectTransform*>(&bubble->GetTransform());
    bubbleRect->SetSizeDelta({1, 7});
    auto* sizer = bubble->AddComponent<AutoSizeText>();
    sizer->sourceText = label->GetComponent<Text>();
    sizer->targetRect = bubbleRect;
    sizer->direction = AutoSizeText::Direction::Horizontal;
    sizer->offset = 16;
    runner.Step();
    // Three letters at 10 plus the offset of 16. The height keeps its 7 because the direction is
    // horizontal.
    EXPECT_FLOAT_EQ(bubbleRect->SizeDelta().x, 46);
    EXPECT_FLOAT_EQ(bubbleRect->SizeDelta().y, 7);
    label->GetComponent<Text>()->SetFontSize(40);  // a size change alone does not resize
    runner.Step();
    EXPECT_FLOAT_EQ(bubbleRect->SizeDelta().x, 46);
    label->GetComponent<Text>()->SetText("abcd");
    runner.Step();
    // The changed text brings in the larger font too: 4 letters at 20 plus 16. Had the font change
    // alone counted, the width above would have been 76.
    EXPECT_FLOAT_EQ(bubbleRect->SizeDelta().x, 96);
}

}  // namespace

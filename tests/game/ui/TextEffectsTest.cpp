#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/LinkedText.h"
#include "game/ui/SimpleGradiate.h"

using namespace engine;
using engine::ui::RectTransform;
using engine::ui::Text;

namespace {

class TextEffectsTest : public ::testing::Test {
protected:
    GameObject* MakeUi(const char* name) { return GameObject::Create<RectTransform>(name, canvas); }
    Text* MakeText(const char* name, const std::string& content) {
        auto* text = MakeUi(name)->AddComponent<Text>();
        text->SetText(content);
        return text;
    }
    static std::vector<int> Rgba(const engine::Image& image, int x, int y) {
        const std::uint8_t* p = image.Pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

    HeadlessRunner runner;
    GameObject* canvas = [] {
        auto* go = GameObject::Create<RectTransform>("Canvas");
        go->AddComponent<engine::ui::Canvas>();
        return go;
    }();
};

TEST_F(TextEffectsTest, LinkedTextWritesEveryWidgetAndAnEmptyTextEmptiesThem) {
    auto* link = MakeUi("link")->AddComponent<LinkedText>();
    Text* a = MakeText("a", "old a");
    Text* b = MakeText("b", "old b");
    Text* rich = MakeText("rich", "old rich");
    link->texts = {a, b};
    link->tmpTexts = {rich};
    link->SetText("shared");
    EXPECT_EQ(link->Text(), "shared");
    for (Text* t : {a, b, rich})
        EXPECT_EQ(t->GetText(), "shared");
    link->SetText("");
    for (Text* t : {a, b, rich})
        EXPECT_EQ(t->GetText(), "");
}

TEST_F(TextEffectsTest, LinkedTextTakesTheTextOfItsOnlyWidgetWhenItHasNone) {
    auto* link = MakeUi("link")->AddComponent<LinkedText>();
    Text* only = MakeText("only", "from scene");
    link->text = " \t";
    link->tmpTexts = {only};
    link->UpdateReferences();
    EXPECT_EQ(link->Text(), "from scene");

    // Two widgets leave nothing to take from: the blank text is written to both.
    Text* other = MakeText("other", "other");
    link->text = "";
    link->texts = {only, other};
    link->tmpTexts = {};
    link->UpdateReferences();
    EXPECT_EQ(only->GetText(), "");
    EXPECT_EQ(other->GetText(), "");

    // Its own text wins over the widget's.
    link->text = "own";
    link->texts = {other};
    link->UpdateReferences();
    EXPECT_EQ(other->GetText(), "own");
}

struct GradientCase {
    const char* name;
    bool horizontal;
    float startOffset, endOffset;
    int width, height;
    int startX, startY, endX, endY;  // pixels holding each colour
    SpriteRect rect;
};

class SimpleGradiateTest : public TextEffectsTest, public ::testing::WithParamInterface<GradientCase> {};

TEST_P(SimpleGradiateTest, BuildsTheTwoPixelTextureAndItsRectangle) {
    const GradientCase& c = GetParam();
    GameObject* go = MakeUi("bar");
    auto* image = go->AddComponent<engine::ui::Image>();
    auto* gradient = go->AddComponent<SimpleGradiate>();
    gradient->isHorizontal = c.horizontal;
    gradient->startOffset = c.startOffset;
    gradient->endOffset = c.endOffset;
    gradient->SetColor({1, 0, 0, 1}, {0, 0, 1, 0.5f});

    ASSERT_TRUE(image->GetSprite());
    EXPECT_EQ(image->GetColor(), Color::White());
    const Sprite& sprite = *image->GetSprite();
    const engine::Image& pixels = sprite.GetTexture()->Pixels();
    ASSERT_EQ(pixels.width, c.width);
    ASSERT_EQ(pixels.height, c.height);
    EXPECT_EQ(Rgba(pixels, c.startX, c.startY), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Rgba(pixels, c.endX, c.endY), (std::vector<int>{0, 0, 255, 128}));
    EXPECT_EQ(sprite.Rect(), c.rect);
    EXPECT_EQ(sprite.Pivot(), (Vec2{0.5f, 0.5f}));
}

// Texture rows run top to bottom, so a vertical gradient's start colour is in row 1.
INSTANTIATE_TEST_SUITE_P(
    Directions, SimpleGradiateTest,
    ::testing::Values(GradientCase{"Horizontal", true, 0, 0, 2, 1, 0, 0, 1, 0, {0.5f, 0, 1, 1}},
                      GradientCase{"HorizontalWideStart", true, 1, 0, 2, 1, 0, 0, 1, 0, {0, 0, 1.5f, 1}},
                      GradientCase{"Vertical", false, 0, 0, 1, 2, 0, 1, 0, 0, {0, 0.5f, 1, 1}},
                      GradientCase{"VerticalWideStart", false, 1, 0, 1, 2, 0, 1, 0, 0, {0, 0.5f, 1, 1.5f}},
                      GradientCase{"VerticalWideEnd", false, 0, 1, 1, 2, 0, 1, 0, 0, {0, 0, 1, 1.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextEffectsTest, GradientOfEqualColoursIsAPlainImage) {
    GameObject* go = MakeUi("bar");
    auto* image = go->AddComponent<engine::ui::Image>();
    auto* gradient = go->AddComponent<SimpleGradiate>();
    runner.Step();  // starts with white to black
    ASSERT_TRUE(image->GetSprite());
    gradient->SetColor({0.2f, 0.4f, 0.6f, 1}, {0.2f, 0.4f, 0.6f, 1});
    EXPECT_FALSE(image->GetSprite());
    EXPECT_EQ(image->GetColor(), (Color{0.2f, 0.4f, 0.6f, 1}));
}

}  // namespace

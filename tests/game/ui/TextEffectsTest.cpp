/*
 * Checks three UI effects: one string shared by several texts, a two-colour gradient sprite, and a
 * glyph outline made from a grown mesh and a shader. The tests build their widgets under a fixture
 * canvas. Linked text and gradients are read straight after the call that changes them, while the
 * outline tests step the runner first so that mesh, material and draw list exist. Outline data
 * runs from generated quads to a grown triangle mesh, whose second texture coordinate carries the
 * glyph's rectangle, and on to the draw list, where the shader's result is read back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/ui/LinkedText.h"
#include "game/ui/OutlinePlus.h"
#include "game/ui/SimpleGradiate.h"
#include "tests/game/ui/UiCanvas.h"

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
    // Widens the four bytes to int so that a failed comparison prints numbers rather than
    // characters. The caller keeps x and y inside the image.
    static std::vector<int> Rgba(const engine::Image& image, int x, int y) {
        const std::uint8_t* p = image.Pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

    HeadlessRunner runner;
    // Members are built in declaration order, so the runner already exists when the canvas is
    // made. Keep it below the runner.
    GameObject* canvas = uitest::MakeTestCanvas();
};

TEST_F(TextEffectsTest, LinkedTextWritesEveryWidgetAndAnEmptyTextEmptiesThem) {
    auto* link = MakeUi("link")->AddComponent<LinkedText>();
    Text* a = MakeText("a", "old a");
    Text* b = MakeText("b", "old b");
    Text* rich = MakeText("rich", "old rich");
    // The widgets are spread over both lists, so one SetText call has to reach texts as well as
    // tmpTexts.
    link->texts = {a, b};
    link->tmpTexts = {rich};
    link->SetText("shared");
    EXPECT_EQ(link->Text(), "shared");
    for (Text* t : {a, b, rich})
        EXPECT_EQ(t->GetText(), "shared");
    // An empty string set on purpose is written out like any other. The blank check in the next
    // test belongs to UpdateReferences.
    link->SetText("");
    for (Text* t : {a, b, rich})
        EXPECT_EQ(t->GetText(), "");
}

TEST_F(TextEffectsTest, LinkedTextTakesTheTextOfItsOnlyWidgetWhenItHasNone) {
    auto* link = MakeUi("link")->AddComponent<LinkedText>();
    Text* only = MakeText("only", "from scene");
    // A space and a tab count as having no text, so UpdateReferences reads from the single widget
    // instead of overwriting it.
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
    // One widget again, as in the first part, but now the link's text is not blank, so the
    // direction turns round and the widget's "other" is replaced.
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
    // Expected x, y, width and height in texture pixels. With no offsets the rectangle runs from
    // the middle of one pixel to the middle of the next, 0.5 to 1.5. An offset of 1 adds half a
    // pixel at its own end: a horizontal start offset gives 0 to 1.5.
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
    // The offsets have to be set before this call, because it builds the sprite at once: the test
    // reads the result without stepping the runner.
    gradient->SetColor({1, 0, 0, 1}, {0, 0, 1, 0.5f});

    ASSERT_TRUE(image->GetSprite());
    // The gradient lives in the pixels, so the image's own colour is expected to be plain white.
    EXPECT_EQ(image->GetColor(), Color::White());
    const Sprite& sprite = *image->GetSprite();
    const engine::Image& pixels = sprite.GetTexture()->Pixels();
    ASSERT_EQ(pixels.width, c.width);
    ASSERT_EQ(pixels.height, c.height);
    EXPECT_EQ(Rgba(pixels, c.startX, c.startY), (std::vector<int>{255, 0, 0, 255}));
    // Alpha 0.5 is 127.5 out of 255 and is stored rounded up, as 128.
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
    // The first step left a sprite behind, so this call has to remove it as well as set the
    // colour. With two equal colours the image's own colour does the work and no texture is
    // needed.
    gradient->SetColor({0.2f, 0.4f, 0.6f, 1}, {0.2f, 0.4f, 0.6f, 1});
    EXPECT_FALSE(image->GetSprite());
    EXPECT_EQ(image->GetColor(), (Color{0.2f, 0.4f, 0.6f, 1}));
}

// Each glyph is a 10 x 20 box at font size 20; its triangles are tl-tr-br and br-bl-tl.
class OutlinePlusTest : public TextEffectsTest {
protected:
    // Width and colour are set before the step, so the mesh and draw list made in that step
    // already use them. The outline is kept in the member for tests that call it directly.
    Text* MakeOutlined(const std::string& content, int width) {
        Text* text = MakeText("label", content);
        text->SetFontSize(20);
        auto* rect = static_cast<RectTransform*>(&text->GetTransform());
        rect->SetSizeDelta({200, 40});
        outline = text->GetGameObject().AddComponent<OutlinePlus>();
        outline->SetWidth(width);
        outline->SetColor({0, 1, 0, 1});
        runner.Step();
        return text;
    }
    // Finds the text's command in the last draw list by the id of its GameObject. The result is
    // null when the text drew nothing, so check it before use.
    const DrawCommand* CommandOf(const Text& text) {
        for (const auto& c : engine::ui::UISystem::Current().LastDrawList().Commands()) {
            if (c.sourceId == text.GetGameObject().InstanceId())
                return &c;
        }
        return nullptr;
    }
    OutlinePlus* outline = nullptr;
};

TEST_F(OutlinePlusTest, GrowsEachGlyphAndExtendsItsTextureAtTheSameRate) {
    Text* text = MakeOutlined("ab", 2);
    // The generated text has four vertices a glyph and the outlined mesh six. Turning the quads
    // into triangles lets both be compared index by index.
    const auto own = engine::ui::QuadsToTriangles(text->Generation().vertices);
    const auto& grown = text->Mesh().Vertices();
    ASSERT_EQ(grown.size(), own.size());
    ASSERT_EQ(grown.size(), 12u);
    for (std::size_t i = 0; i < own.size(); ++i) {
        // Index of the glyph's first vertex, its top left: for i = 8 it is 6. Two further on is
        // the bottom right, which gives the opposite corner of the texture rectangle.
        const std::size_t first = i - i % 6;
        const float left = own[first].position.x, top = own[first].position.y;
        const Vec2 uvTopLeft = own[first].uv0, uvBottomRight = own[first + 2].uv0;
        // Texture distance per unit of position, from the 10 x 20 box. Growing the texture
        // coordinates at this rate keeps the glyph at its old size inside the larger quad.
        const float du = (uvBottomRight.x - uvTopLeft.x) / 10, dv = (uvBottomRight.y - uvTopLeft.y) / 20;
        // Tells the corner's side by comparing it with the middle of the box, 5 right of the left
        // edge and 10 below the top. A top left corner gets sx = -1 and sy = 1, so with width 2 it
        // moves by (-2, 2).
        const float sx = own[i].position.x > left + 5 ? 1.0f : -1.0f;
        const float sy = own[i].position.y > top - 10 ? 1.0f : -1.0f;
        EXPECT_FLOAT_EQ(grown[i].position.x, own[i].position.x + 2 * sx) << i;
        EXPECT_FLOAT_EQ(grown[i].position.y, own[i].position.y + 2 * sy) << i;
        // Up is y+ in the mesh but v- in the texture.
        EXPECT_NEAR(grown[i].uv0.x, own[i].uv0.x + 2 * sx * du, 1e-6) << i;
        EXPECT_NEAR(grown[i].uv0.y, own[i].uv0.y - 2 * sy * dv, 1e-6) << i;
        // The six vertices share the glyph's rectangle from before the growth, as left, top,
        // right, bottom. The shader needs it to tell the glyph from the added border.
        EXPECT_EQ(grown[i].uv1, (Vec4{uvTopLeft.x, uvTopLeft.y, uvBottomRight.x, uvBottomRight.y})) << i;
    }
    const auto& material = text->GetMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->ShaderName(), "UI/OutlinePlus");
    EXPECT_TRUE(material->ShaderFound());
    EXPECT_EQ(material->GetColor("_OutlineColor"), (Color{0, 1, 0, 1}));
    EXPECT_EQ(material->GetInt("_OutlineWidth"), 2);
}

TEST_F(OutlinePlusTest, WidthZeroKeepsTheGlyphButStillPassesItsRectangle) {
    Text* text = MakeOutlined("a", 0);
    const auto own = engine::ui::QuadsToTriangles(text->Generation().vertices);
    const auto& mesh = text->Mesh().Vertices();
    ASSERT_EQ(mesh.size(), own.size());
    for (std::size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(mesh[i].position, own[i].position);
        EXPECT_EQ(mesh[i].uv0, own[i].uv0);
        // Even without growth uv1 must be filled, since the material still reads the glyph's
        // rectangle from it.
        EXPECT_EQ(mesh[i].uv1, (Vec4{own[0].uv0.x, own[0].uv0.y, own[2].uv0.x, own[2].uv0.y}));
    }
}

TEST_F(OutlinePlusTest, ZeroWidthGlyphIsLeftAsItIs) {
    // Only supplies a live component with width 3; the mesh under test is built by hand below.
    MakeOutlined("a", 3);
    engine::ui::VertexHelper mesh;
    auto corner = [](float x, float y, float u, float v) {
        engine::ui::UIVertex vertex;
        vertex.position = {x, y, 0};
        vertex.uv0 = {u, v};
        return vertex;
    };
    // Left and right corners share x = 4 and u = 0.5, so the box is 0 wide and a texture rate per
    // unit would divide by zero. Positions and uv0 must therefore stay put despite width 3, while
    // uv1 is still written.
    mesh.AddQuad(corner(4, 0, 0.5f, 0), corner(4, 0, 0.5f, 0), corner(4, -20, 0.5f, 1),
                 corner(4, -20, 0.5f, 1));
    // Copied before ModifyMesh runs, because that call changes the mesh in place. The triangle
    // form has the same vertex count and order as the result.
    const auto before = mesh.GetTriangleStream();
    outline->ModifyMesh(mesh);
    const auto& after = mesh.Vertices();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].position, before[i].position) << i;
        EXPECT_EQ(after[i].uv0, before[i].uv0) << i;
        EXPECT_EQ(after[i].uv1, (Vec4{0.5f, 0, 0.5f, 1})) << i;
    }
}

TEST_F(OutlinePlusTest, ShaderDrawsEightOutlineCopiesUnderTheGlyphs) {
    Text* text = MakeOutlined("ab", 2);
    const DrawCommand* cmd = CommandOf(*text);
    ASSERT_NE(cmd, nullptr);
    // 2 glyphs x 2 triangles, each drawn 8 times in the outline colour, then once as the glyph.
    ASSERT_EQ(cmd->vertices.size(), 4u * 9 * 3);
    ASSERT_EQ(cmd->indices.size(), cmd->vertices.size());
    // The outline copies come first so that the glyphs are drawn over them: 4 triangles x 8 copies
    // x 3 vertices puts the first glyph vertex at 96 of 108.
    const std::size_t glyphsStart = 4u * 8 * 3;
    for (std::size_t i = 0; i < glyphsStart; ++i)
        EXPECT_EQ(cmd->vertices[i].color, (Color{0, 1, 0, 1})) << i;
    // The glyphs are cut back to their own texture rectangle: a 10 x 20 box again.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // Six vertices are the two triangles of the first glyph, "a".
    for (std::size_t i = glyphsStart; i < glyphsStart + 6; ++i) {
        const DrawVertex& v = cmd->vertices[i];
        EXPECT_GE(v.uv.x, v.uv1.x);
        EXPECT_LE(v.uv.x, v.uv1.z);
        EXPECT_GE(v.uv.y, v.uv1.y);
        EXPECT_LE(v.uv.y, v.uv1.w);
        EXPECT_EQ(v.color, Color::White());
        minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
    }
    // The grown quad was 14 x 24, 2 more on each side, so 10 x 20 shows that the border has been
    // cut off.
    EXPECT_NEAR(maxX - minX, 10, 1e-3);
    EXPECT_NEAR(maxY - minY, 20, 1e-3);
    // The first copy of the first triangle sits 2 px up and left of the glyph's own triangle.
    for (std::size_t k = 0; k < 3; ++k) {
        // In the draw list y grows downwards, unlike in the mesh, so up is minus 2 here.
        EXPECT_NEAR(cmd->vertices[k].position.x, cmd->vertices[glyphsStart + k].position.x - 2, 1e-3);
        EXPECT_NEAR(cmd->vertices[k].position.y, cmd->vertices[glyphsStart + k].position.y - 2, 1e-3);
    }
}

}  // namespace

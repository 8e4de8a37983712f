/*
 * Renders single sprites through a test camera and compares the resulting draw commands, corner by
 * corner, with pixel positions and texture coordinates worked out by hand. A test makes the
 * camera, then a sprite object, then runs a frame and looks at the commands found for that object.
 * With the default camera the world origin lands on pixel (100, 100), one unit is 100 pixels and
 * pixel y grows downwards; the expected numbers rest on this. The last two tests need no camera
 * and check border clamping and nine-slice arithmetic directly.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using engine::testing::RenderFixture;
using engine::testing::SolidTexture;

namespace {

// Positions get a looser bound than texture coordinates because they are pixels, in the hundreds,
// where float rounding is coarser than in the 0 to 1 range of a uv.
void ExpectVertex(const DrawVertex& v, Vec2 position, Vec2 uv) {
    EXPECT_NEAR(v.position.x, position.x, 1e-3);
    EXPECT_NEAR(v.position.y, position.y, 1e-3);
    EXPECT_NEAR(v.uv.x, uv.x, 1e-5);
    EXPECT_NEAR(v.uv.y, uv.y, 1e-5);
}

class SpriteRendererTest : public RenderFixture {
protected:
    // The object is never deleted here, so the returned pointer is a borrowed one. Without a
    // position the pivot sits on the world origin.
    SpriteRenderer* MakeSprite(SpritePtr sprite, Vec3 position = {}, const char* name = "Sprite") {
        GameObject* go = GameObject::Create(name);
        go->GetTransform().SetPosition(position);
        auto* renderer = go->AddComponent<SpriteRenderer>();
        renderer->SetSprite(std::move(sprite));
        return renderer;
    }
    // Width and height differ, so a uv divided by the wrong one of them gives a wrong value.
    TexturePtr texture = SolidTexture(64, 32);
};

TEST_F(SpriteRendererTest, WholeTextureQuadAroundACentredPivot) {
    MakeCamera();
    // 64 × 32 pixels at 32 per unit: 2 × 1 units, centred on (0.5, 0).
    SpriteRenderer* r = MakeSprite(Sprite::Create(texture, {0, 0, 64, 32}, {0.5f, 0.5f}, 32), {0.5f, 0, 0});
    r->SetColor({1, 0.5f, 0.25f, 1});
    auto commands = From(Frame(), &r->GetGameObject());
    ASSERT_EQ(commands.size(), 1u);
    const DrawCommand& c = *commands[0];
    EXPECT_EQ(c.texture, texture);
    ASSERT_EQ(c.vertices.size(), 4u);
    // The quad spans x from -0.5 to 1.5 units, so pixels 50 to 250, and y from 0.5 down to -0.5,
    // so pixels 50 to 150. Corners run clockwise from the top left, and v is 0 at the top.
    ExpectVertex(c.vertices[0], {50, 50}, {0, 0});
    ExpectVertex(c.vertices[1], {250, 50}, {1, 0});
    ExpectVertex(c.vertices[2], {250, 150}, {1, 1});
    ExpectVertex(c.vertices[3], {50, 150}, {0, 1});
    EXPECT_EQ(c.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(c.vertices[2].color, (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(c.blend, BlendMode::Alpha);
    EXPECT_TRUE(r->IsVisible());
}

TEST_F(SpriteRendererTest, SubRectangleWithCornerPivotFollowsTheTransformScale) {
    MakeCamera();
    // Pixels 16..48 × 8..24 of the texture; 16 per unit: 2 × 1 units from the pivot up and right.
    SpriteRenderer* r = MakeSprite(Sprite::Create(texture, {16, 8, 32, 16}, {0, 0}, 16), {-1, -1, 0});
    // Halving x makes the quad 1 × 1 unit. Its pivot at (-1, -1) is pixel (0, 200), so it reaches
    // right to x 100 and up to y 100.
    r->GetTransform().SetLocalScale({0.5f, 1, 1});
    auto commands = From(Frame(), &r->GetGameObject());
    ASSERT_EQ(commands.size(), 1u);
    const auto& v = commands[0]->vertices;
    // The uvs come from the pixel rectangle alone, untouched by the scale: 16 / 64 and 8 / 32 give
    // 0.25, 48 / 64 and 24 / 32 give 0.75.
    ExpectVertex(v[0], {0, 100}, {0.25f, 0.25f});
    ExpectVertex(v[1], {100, 100}, {0.75f, 0.25f});
    ExpectVertex(v[2], {100, 200}, {0.75f, 0.75f});
    ExpectVertex(v[3], {0, 200}, {0.25f, 0.75f});
}

TEST_F(SpriteRendererTest, FlipMirrorsAboutThePivot) {
    MakeCamera();
    SpriteRenderer* r = MakeSprite(Sprite::Create(texture, {16, 8, 32, 16}, {0, 0}, 16));
    // The 2 × 1 unit sprite becomes 1 × 0.5 units, which unflipped would cover x 100 to 200 and y
    // 50 to 100.
    r->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    r->SetFlipX(true);
    auto commands = From(Frame(), &r->GetGameObject());
    ASSERT_EQ(commands.size(), 1u);
    const auto& v = commands[0]->vertices;
    // The texture's left edge stays at the pivot; the picture extends to the left.
    ExpectVertex(v[0], {100, 50}, {0.25f, 0.25f});
    ExpectVertex(v[1], {0, 50}, {0.75f, 0.25f});
    r->SetFlipX(false);
    r->SetFlipY(true);
    const auto& w = From(Frame(), &r->GetGameObject())[0]->vertices;
    // A flip moves the corner and leaves its uv and its index alone: vertex 0 still carries the
    // texture's top left but now lies at y 150, below the pivot at y 100.
    ExpectVertex(w[0], {100, 150}, {0.25f, 0.25f});
    ExpectVertex(w[3], {100, 100}, {0.25f, 0.75f});
}

TEST_F(SpriteRendererTest, SlicedSpriteKeepsItsBorders) {
    MakeCamera("Camera", {0, 0, -10}, 5);  // 20 px per unit
    auto sprite = Sprite::Create(SolidTexture(30, 30), {0, 0, 30, 30}, {0.5f, 0.5f}, 10, {10, 10, 10, 10});
    SpriteRenderer* r = MakeSprite(sprite);
    r->SetDrawMode(SpriteDrawMode::Sliced);
    // The size replaces the sprite's own 3 × 3 units: 5 × 3 units are 100 × 60 pixels, so x 50 to
    // 150 and y 70 to 130 around the centre.
    r->SetSize({5, 3});
    auto commands = From(Frame(), &r->GetGameObject());
    ASSERT_EQ(commands.size(), 1u);
    const auto& v = commands[0]->vertices;
    // Four columns by four rows of shared vertices make nine cells, each of two triangles: 9 × 6 =
    // 54 indices.
    ASSERT_EQ(v.size(), 16u);
    EXPECT_EQ(commands[0]->indices.size(), 54u);
    // A border of 10 pixels at 10 per unit is one unit, 20 screen pixels, however far the middle
    // is stretched. The uvs cut the 30 pixel texture at 10 and 20.
    const float xs[4] = {50, 70, 130, 150}, ys[4] = {70, 90, 110, 130}, uvs[4] = {0, 1.0f / 3, 2.0f / 3, 1};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col)
            ExpectVertex(v[row * 4 + col], {xs[col], ys[row]}, {uvs[col], uvs[row]});
    }
}

TEST_F(SpriteRendererTest, NothingIsDrawnWhenHiddenOrOutOfSight) {
    Camera* camera = MakeCamera();
    SpriteRenderer* r = MakeSprite(Sprite::Create(texture));
    GameObject* go = &r->GetGameObject();
    ASSERT_EQ(From(Frame(), go).size(), 1u);

    // Each step has to undo exactly what it did, since the same object goes through all of them in
    // turn and the next one starts from a visible sprite.
    struct Step {
        const char* what;
        std::function<void()> hide, show;
    };
    const Step steps[] = {
        {"parked at scale zero",
         [&] {
             go->GetTransform().SetLocalScale({0, 0, 0});
         },
         [&] {
             go->GetTransform().SetLocalScale({1, 1, 1});
         }},
        {"off screen",
         [&] {
             go->GetTransform().SetPosition({5, 0, 0});
         },
         [&] {
             go->GetTransform().SetPosition({0, 0, 0});
         }},
        {"renderer disabled", [&] { r->SetEnabled(false); }, [&] { r->SetEnabled(true); }},
        {"object inactive", [&] { go->SetActive(false); }, [&] { go->SetActive(true); }},
        {"layer not in the mask", [&] { go->SetLayer(7); }, [&] { go->SetLayer(0); }},
        {"no sprite", [&] { r->SetSprite(nullptr); }, [&] { r->SetSprite(Sprite::Create(texture)); }},
        {"behind the camera",
         [&] {
             go->GetTransform().SetPosition({0, 0, -20});
         },
         [&] {
             go->GetTransform().SetPosition({0, 0, 0});
         }},
    };
    // Set once for the whole loop: the other steps stay on layer 0, which the mask still includes,
    // so just the layer step is affected.
    camera->SetCullingMask(~(1u << 7));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.hide();
        EXPECT_TRUE(From(Frame(), go).empty());
        EXPECT_FALSE(r->IsVisible());
        // Drawing again after the undo shows that the step's own change hid the sprite, and that
        // IsVisible follows the latest frame in both directions.
        step.show();
        EXPECT_EQ(From(Frame(), go).size(), 1u);
        EXPECT_TRUE(r->IsVisible());
    }
}

// The rectangle covers x 15 to 45 and y -5 to 25; cut to the 20 × 10 texture that leaves x 15 to
// 20 and y 0 to 10. The 50 pixel border is then cut to the remaining width of 5. Zero pixels per
// unit falls back to 100, and a null texture gives an empty rectangle.
TEST(SpriteTest, RectangleAndBordersAreClampedToTheTexture) {
    auto sprite = Sprite::Create(SolidTexture(20, 10), {15, -5, 30, 30}, {0, 0}, 0, {50, 0, 0, 2});
    EXPECT_EQ(sprite->Rect(), (SpriteRect{15, 0, 5, 10}));
    EXPECT_EQ(sprite->PixelsPerUnit(), 100);
    EXPECT_EQ(sprite->Border(), (SpriteBorder{5, 0, 0, 2}));
    EXPECT_EQ(Sprite::Create(nullptr)->Rect(), (SpriteRect{}));
}

TEST(SpriteTest, NineSliceBordersShrinkWhenTheyWouldOverlap) {
    auto sprite = Sprite::Create(SolidTexture(40, 40), {0, 0, 40, 40}, {0.5f, 0.5f}, 100, {10, 20, 30, 20});
    // 1 unit per pixel: borders 10 + 30 across a width of 20 shrink to 5 + 15; 20 + 20 over 100 stay.
    NineSliceMesh mesh = BuildNineSlice(*sprite, 0, 0, 20, 100, 1, false);
    ASSERT_EQ(mesh.positions.size(), 16u);
    // The two inner columns meet at x 5, leaving a middle of no width. Rows go from the top down
    // while y grows upwards, hence 100 first.
    const float xs[4] = {0, 5, 5, 20}, ys[4] = {100, 80, 20, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(mesh.positions[i].x, xs[i], 1e-4);
        EXPECT_NEAR(mesh.positions[i * 4].y, ys[i], 1e-4);
    }
    // Shrinking changes the positions and not the uvs: the cuts stay at 10 / 40 and (40 - 30) /
    // 40, both 0.25, so the whole border picture is squeezed into less space.
    const float us[4] = {0, 0.25f, 0.25f, 1}, vs[4] = {0, 0.5f, 0.5f, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(mesh.uvs[i].x, us[i], 1e-5);
        EXPECT_NEAR(mesh.uvs[i * 4].y, vs[i], 1e-5);
    }
    // Eight cells of six indices: the cells of the zero-width middle column above and below the
    // centre still get their triangles.
    EXPECT_EQ(mesh.indices.size(), 48u);  // the centre left out
}

}  // namespace

/*
 * Checks how canvases join the frame that the render system builds for cameras and sprites. Each
 * test adds a canvas to a scene that already has one camera and one sprite, renders a frame and
 * decodes the sort keys of the resulting commands. The stage in a key places a canvas either among
 * the draws of its camera or after all cameras as an overlay, so these tests pin down the mapping
 * from render mode to stage.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using engine::testing::RenderFixture;
using engine::testing::SolidTexture;

namespace {

// Canvases inside the render system's frame: a 200 x 200 screen, one camera with a sprite.
class CanvasRenderSystemTest : public RenderFixture {
protected:
    CanvasRenderSystemTest() {
        camera = MakeCamera();
        GameObject* go = GameObject::Create("sprite");
        sprite = go->AddComponent<SpriteRenderer>();
        sprite->SetSprite(Sprite::Create(SolidTexture(8, 8)));
    }
    Camera* camera = nullptr;
    SpriteRenderer* sprite = nullptr;
};

TEST_F(CanvasRenderSystemTest, OverlaysDrawAfterTheCamerasAndFitTheBackEndsScreen) {
    GameObject* overlay = uitest::MakeCanvas();
    // Zero size with anchors at opposite corners stretches the panel over its whole parent, so its
    // corners reveal the size the canvas was given.
    GameObject* g = uitest::MakeGraphic(overlay, "panel", {0, 0}, {}, {0, 0}, {1, 1});
    const DrawList& list = Frame();
    EXPECT_EQ(Order(list, {g, &sprite->GetGameObject()}),
              (std::vector<const GameObject*>{&sprite->GetGameObject(), g}));
    auto cmds = From(list, g);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(DrawOrder::FromKey(cmds[0]->sortKey).stage, DrawOrder::kOverlayStage);
    // The panel fills the 200 x 200 screen the back end draws.
    EXPECT_EQ(cmds[0]->vertices[0].position, (Vec2{0, 0}));
    EXPECT_EQ(cmds[0]->vertices[2].position, (Vec2{200, 200}));
}

TEST_F(CanvasRenderSystemTest, CameraCanvasesDrawInTheirCamerasStageBehindALaterCamera) {
    Camera* front = MakeCamera("front");
    // The greater depth makes this camera draw second, which gives it stage 1 and leaves stage 0
    // to the fixture's camera.
    front->SetDepth(5);
    GameObject* frontSprite = GameObject::Create("front sprite");
    frontSprite->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Create(SolidTexture(8, 8)));
    frontSprite->GetTransform().SetPosition({0, 0, 0});
    GameObject* canvasObject = uitest::MakeCanvas();
    auto* canvas = canvasObject->GetComponent<ui::Canvas>();
    canvas->SetRenderMode(ui::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    GameObject* g = uitest::MakeGraphic(canvasObject, "g", {10, 10});
    const DrawList& list = Frame();
    auto cmds = From(list, g);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(DrawOrder::FromKey(cmds[0]->sortKey).stage, 0);
    // Within the stage the canvas is ordered by its distance from the camera. The test sets no
    // distance, so 100 is the one the canvas starts with.
    EXPECT_EQ(DrawOrder::FromKey(cmds[0]->sortKey).tail, DrawOrder::TailForDistance(100));
    auto later = From(list, frontSprite);
    // Both cameras see this sprite, so it has one command per camera; the second belongs to the
    // front camera and must come after the canvas.
    ASSERT_EQ(later.size(), 2u);
    EXPECT_LT(cmds[0]->sortKey, later[1]->sortKey);
    EXPECT_EQ(DrawOrder::FromKey(later[1]->sortKey).stage, 1);

    // Without its camera the canvas draws as an overlay.
    camera->SetEnabled(false);
    // Fetched again because the earlier commands belong to the previous frame.
    cmds = From(Frame(), g);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(DrawOrder::FromKey(cmds[0]->sortKey).stage, DrawOrder::kOverlayStage);
}

TEST_F(CanvasRenderSystemTest, AGraphicsMaterialRunsItsShaderOnTheCommand) {
    GameObject* overlay = uitest::MakeCanvas();
    GameObject* g = uitest::MakeGraphic(overlay, "tinted", {20, 20});
    auto material = Material::Create("Default");
    material->SetColor({0, 1, 0, 1});
    g->GetComponent<ui::Graphic>()->SetMaterial(material);
    auto cmds = From(Frame(), g);
    ASSERT_EQ(cmds.size(), 1u);
    // The material's green arrives in the vertex colours, so its shader has already been applied
    // by the time the command is in the list.
    EXPECT_EQ(cmds[0]->vertices[0].color, (Color{0, 1, 0, 1}));
}

}  // namespace

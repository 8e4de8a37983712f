/*
 * Follows sprites, meshes, cameras and outside contributors through one frame into the draw list,
 * and checks the sort keys and materials that shape it. Cameras are ranked by depth into stages,
 * and within a stage commands sort by sorting layer, sorting order and then a tail made from the
 * distance. Most of these tests build a small scene, step a frame and compare the commands by the
 * id of the object they came from. The tests at the end use draw order keys and materials
 * directly, without a scene.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using engine::testing::RenderFixture;
using engine::testing::SolidTexture;

namespace {

class RenderSystemTest : public RenderFixture {
protected:
    // The sorting layer and order decide what is drawn on top, while the object layer decides
    // which cameras see the sprite through their culling masks. The two kinds of layer are
    // independent.
    GameObject* MakeSprite(const char* name, Vec3 position, int layer = 0, int order = 0,
                           int objectLayer = 0) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform().SetPosition(position);
        go->SetLayer(objectLayer);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(Sprite::Create(texture));
        r->SetSortingLayer(layer);
        r->SetSortingOrder(order);
        return go;
    }
    // Twenty texels make a sprite 0.2 world units wide, or 20 pixels with the default camera.
    TexturePtr texture = SolidTexture(20, 20);
};

TEST_F(RenderSystemTest, SortsByLayerThenOrderThenDistanceThenEnableOrder) {
    MakeCamera();
    // Made first and given a low order, yet drawn last, because the sorting layer outranks both.
    GameObject* b = MakeSprite("B", {}, 1, -3);
    GameObject* a = MakeSprite("A", {}, 0, 5);
    GameObject* c = MakeSprite("C", {0, 0, 1}, 0, 5);  // farther from the camera
    GameObject* d = MakeSprite("D", {}, 0, 5);
    GameObject* e = MakeSprite("E", {}, 0, -2);
    // E has the lowest order in layer 0. C, A and D share order 5, so the farther C is drawn
    // first, and A precedes D because it was enabled earlier.
    EXPECT_EQ(Order(Frame(), {a, b, c, d, e}), (std::vector<const GameObject*>{e, c, a, d, b}));
}

TEST_F(RenderSystemTest, PerspectiveCamerasSortByDistanceFromTheirPosition) {
    Camera* camera = MakeCamera();
    camera->SetOrthographic(false);
    // Both 10 along the view axis; the one off to the side is farther from the camera itself.
    GameObject* side = MakeSprite("Side", {3, 0, 0});
    GameObject* centre = MakeSprite("Centre", {0, 0, 0});
    EXPECT_EQ(Order(Frame(), {side, centre}), (std::vector<const GameObject*>{side, centre}));
}

TEST_F(RenderSystemTest, CamerasDrawInDepthOrderEachAfterItsClear) {
    Camera* late = MakeCamera("Late");
    late->SetDepth(1);
    // Each mask has one bit set, for object layer 0 here and object layer 3 on the early camera,
    // so the two sprites do not share a camera.
    late->SetCullingMask(1u << 0);
    late->SetClearFlags(CameraClearFlags::SolidColor);
    late->SetBackgroundColor({0, 0.5f, 0, 1});
    Camera* early = MakeCamera("Early");
    early->SetDepth(0);
    early->SetCullingMask(1u << 3);
    // The sorting orders run against the camera depths on purpose: High, at 100, must still come
    // before Low, at −100, because the stage is compared first.
    GameObject* low = MakeSprite("Low", {}, 0, -100, 0);   // seen by the late camera only
    GameObject* high = MakeSprite("High", {}, 0, 100, 3);  // seen by the early camera only
    const DrawList& list = Frame();
    // Two sprites and one clear. The early camera keeps the fixture's setting of clearing nothing
    // and so adds no command.
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(list.Commands()[0].sourceId, high->InstanceId());
    const DrawCommand& clear = list.Commands()[1];
    EXPECT_EQ(clear.sourceId, late->GetGameObject().InstanceId());
    EXPECT_EQ(clear.blend, BlendMode::Opaque);
    EXPECT_EQ(clear.vertices[0].color, (Color{0, 0.5f, 0, 1}));
    // The corner opposite the first vertex lies at the screen's far end, so the clear covers all
    // 200 × 200 pixels.
    EXPECT_EQ(clear.vertices[2].position, (Vec2{200, 200}));
    EXPECT_EQ(list.Commands()[2].sourceId, low->InstanceId());
    EXPECT_EQ(DrawOrder::FromKey(list.Commands()[0].sortKey).stage, 0);
    EXPECT_EQ(DrawOrder::FromKey(list.Commands()[2].sortKey).stage, 1);
}

TEST_F(RenderSystemTest, EveryCameraThatSeesALayerDrawsIt) {
    MakeCamera("Left")->SetRect({0, 0, 0.5f, 1});
    MakeCamera("Right")->SetRect({0.5f, 0, 0.5f, 1});
    GameObject* s = MakeSprite("S", {});
    auto commands = From(Frame(), s);
    ASSERT_EQ(commands.size(), 2u);
    // Each is clipped to its camera's viewport.
    EXPECT_EQ(commands[0]->clip, (DrawClip{true, 0, 0, 100, 200, {}}));
    EXPECT_EQ(commands[1]->clip, (DrawClip{true, 100, 0, 100, 200, {}}));
    // The sprite's left edge is 0.1 units, or 10 pixels, left of the viewport's centre. Halving
    // the viewport's width leaves the scale alone, as the orthographic size sets the height.
    EXPECT_NEAR(commands[1]->vertices[0].position.x, 140, 1e-3);  // 100 px per unit around x 150
}

// A stand-in for a UI canvas.
class FakeCanvas : public IDrawContributor {
public:
    // Stays −1 if the camera is not found among the frame's views, which the test would notice.
    int stageOfCamera = -1;
    const Camera* camera = nullptr;
    void ContributeDraw(DrawContext& context) override {
        if (const CameraView* view = context.Find(camera))
            stageOfCamera = view->stage;
        DrawCommand overlay;
        overlay.vertices = {{{0, 0}, {}, {}}, {{10, 0}, {}, {}}, {{0, 10}, {}, {}}};
        overlay.indices = {0, 1, 2};
        overlay.sourceId = 1;
        // A very low layer and order, yet the command must end up on top, because the overlay
        // stage outranks the camera stages in this test. It is also added first, which shows that
        // the keys, not the order of adding, decide.
        overlay.sortKey = DrawOrder{DrawOrder::kOverlayStage, -5, -1000, 0}.Key();
        context.Add(overlay);
        DrawCommand inFront = overlay;
        inFront.sourceId = 2;
        // Placed in the stage of the canvas's own camera, so it mixes with that camera's sprites:
        // order 50 goes above the sprite's 10.
        inFront.sortKey = DrawOrder{stageOfCamera, 0, 50, DrawOrder::TailForDistance(1)}.Key();
        context.Add(inFront);
    }
};

TEST_F(RenderSystemTest, ContributorsSortAmongRenderersByTheirKeys) {
    Camera* first = MakeCamera("First");
    Camera* second = MakeCamera("Second");
    second->SetDepth(5);
    GameObject* s = MakeSprite("S", {}, 0, 10);
    FakeCanvas canvas;
    canvas.camera = first;
    RenderRegistry::AddContributor(&canvas);
    // Adding the same contributor again has no effect: each of its commands appears only once
    // below.
    RenderRegistry::AddContributor(&canvas);
    const DrawList& list = Frame();
    EXPECT_EQ(canvas.stageOfCamera, 0);
    std::vector<std::uint64_t> sources;
    for (const DrawCommand& c : list.Commands())
        sources.push_back(c.sourceId);
    // Stage 0: the canvas (order 50) over the sprite (order 10); stage 1: the sprite again;
    // then the overlay, above everything.
    const std::uint64_t id = s->InstanceId();
    EXPECT_EQ(sources, (std::vector<std::uint64_t>{id, 2, id, 1}));
    // The registry was given the address of a local object, so it must be removed before the test
    // ends. One removal is enough despite the two additions.
    RenderRegistry::RemoveContributor(&canvas);
    // What is left is the sprite, drawn once by each of the two cameras.
    EXPECT_EQ(Frame().Size(), 2u);
}

TEST_F(RenderSystemTest, TrianglesAreCutAtTheNearPlane) {
    Camera* camera = MakeCamera("Camera", {0, 0, 0});
    camera->SetNearClipPlane(0.3f);
    GameObject* go = GameObject::Create("Mesh");
    auto mesh = std::make_shared<Mesh>();
    // Two corners lie at depth 1 in front of the camera and the third at −1 behind it, where
    // projecting it would give a meaningless position.
    mesh->vertices = {{-0.5f, -0.5f, 1}, {0.5f, -0.5f, 1}, {0, 0.5f, -1}};
    mesh->colors = {{1, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}};
    mesh->indices = {0, 1, 2};
    go->AddComponent<MeshRenderer>()->SetMesh(mesh);
    auto commands = From(Frame(), go);
    ASSERT_EQ(commands.size(), 1u);
    const auto& v = commands[0]->vertices;
    // The edges cross depth 0.3 after (1 − 0.3) / 2 = 0.35 of their length. Two kept corners and
    // two cuts make a quad, drawn as two triangles that fan out from vertex 0.
    ASSERT_EQ(v.size(), 4u);
    // Cuts at 35 % of the way from the near corners to the far one.
    const Vec2 expected[] = {{50, 150}, {150, 150}, {132.5f, 115}, {67.5f, 115}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].position.x, expected[i].x, 1e-3);
        EXPECT_NEAR(v[i].position.y, expected[i].y, 1e-3);
    }
    // Colours are blended at the cut as well: 35 % of the way from red to blue.
    EXPECT_NEAR(v[2].color.b, 0.35f, 1e-4);
    EXPECT_EQ(commands[0]->indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST_F(RenderSystemTest, MeshIndicesOutOfRangeAreSkipped) {
    MakeCamera();
    GameObject* go = GameObject::Create("Mesh");
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
    // The second triangle names vertex 99, which does not exist, and the last index has no
    // partners to form a triangle. Only the first triangle is left.
    mesh->indices = {0, 1, 2, 0, 1, 99, 2};
    go->AddComponent<MeshRenderer>()->SetMesh(mesh);
    auto commands = From(Frame(), go);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0]->indices, (std::vector<std::uint32_t>{0, 1, 2}));
    // A mesh without colours is drawn white, so that a tint shows unchanged.
    EXPECT_EQ(commands[0]->vertices[1].color, Color::White());
}

TEST_F(RenderSystemTest, MaterialsTintBlendAndTexture) {
    MakeCamera();
    auto tint = Material::Create();
    tint->SetColor({0.5f, 1, 1, 0.5f});
    auto glow = Material::Create("Additive");
    GameObject* a = MakeSprite("A", {});
    GameObject* b = MakeSprite("B", {});
    a->GetComponent<SpriteRenderer>()->SetMaterial(tint);
    a->GetComponent<SpriteRenderer>()->SetColor({1, 0.5f, 1, 1});
    b->GetComponent<SpriteRenderer>()->SetMaterial(glow);
    GameObject* m = GameObject::Create("Mesh");
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
    mesh->indices = {0, 1, 2};
    auto* meshRenderer = m->AddComponent<MeshRenderer>();
    meshRenderer->SetMesh(mesh);
    auto textured = Material::Create();
    TexturePtr picture = SolidTexture(2, 2);
    textured->SetMainTexture(picture);
    meshRenderer->SetMaterial(textured);

    const DrawList& list = Frame();
    // The material's and the renderer's colours are multiplied channel by channel: (0.5 · 1, 1 ·
    // 0.5, 1 · 1, 0.5 · 1).
    EXPECT_EQ(From(list, a)[0]->vertices[0].color, (Color{0.5f, 0.5f, 1, 0.5f}));
    EXPECT_EQ(From(list, b)[0]->blend, BlendMode::Additive);
    EXPECT_EQ(From(list, m)[0]->texture, picture);
    // A shared material changes every renderer that holds it.
    tint->SetColor(Color::White());
    EXPECT_EQ(From(Frame(), a)[0]->vertices[0].color, (Color{1, 0.5f, 1, 1}));
}

TEST_F(RenderSystemTest, CaptureAndBackEndQueriesGoThroughTheBackEnd) {
    EXPECT_EQ(system->CaptureScreen(), nullptr);  // nothing drawn yet
    Frame();
    TexturePtr shot = system->CaptureScreen();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Width(), 200);
    EXPECT_EQ(shot->Height(), 200);
    // The fourth byte is alpha: the captured picture is opaque although the scene has no camera.
    EXPECT_EQ(shot->Pixels().Pixel(10, 10)[3], 255);
    EXPECT_EQ(RenderSystem::Current(), system.get());
    EXPECT_EQ(system->GraphicsApiName(), "Null");
    EXPECT_FALSE(system->ResizeScalableBuffers(0.5f, 0.5f));
    backend->SetGraphicsApiName("Vulkan");
    backend->SetScalableBuffersSupported(true);
    EXPECT_EQ(system->GraphicsApiName(), "Vulkan");
    EXPECT_TRUE(system->ResizeScalableBuffers(0.5f, 0.75f));
    EXPECT_EQ(backend->ScalableBufferScale(), (Vec2{0.5f, 0.75f}));
    backend->SetGpuFrameTimesMs({4, 5, 6, 7});
    // Asking for three of the four recorded times leaves out the oldest and keeps the rest in
    // order.
    EXPECT_EQ(backend->GpuFrameTimesMs(3), (std::vector<double>{5, 6, 7}));
    // Only the one stepped frame counts; capturing the screen does not present another.
    EXPECT_EQ(backend->PresentedFrames(), 1);
}

TEST_F(RenderSystemTest, NoFrameIsDrawnIntoAnEmptyScreen) {
    MakeCamera();
    MakeSprite("S", {});
    backend->SetOutputSize({0, 0});
    runner.Step();
    // A zero-sized output, as a minimised window can have, skips the frame even though there is a
    // camera and a sprite to draw.
    EXPECT_EQ(backend->PresentedFrames(), 0);
}

TEST(DrawOrderTest, KeysOrderByStageLayerOrderAndTail) {
    // Neighbours differ so that a higher field has to win over lower ones: layer −1 with the
    // greatest order and tail still sorts below layer 0 with order −5 and tail 0.
    const DrawOrder ascending[] = {
        {0, -128, -32768, 0},
        {0, -128, -32768, 1},
        {0, -128, 0, 0},
        {0, -1, 32767, DrawOrder::kMaxTail},
        {0, 0, -5, 0},
        {0, 0, -5, 7},
        {0, 127, 32767, 0},
        {1, -128, -32768, 0},
        {254, 0, 0, 0},
        {255, -128, -32768, 0},
        {255, 127, 32767, DrawOrder::kMaxTail},
    };
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_LT(ascending[i].Key(), ascending[i + 1].Key()) << i;
        // Unpacking must return the exact fields, negative layers and orders included.
        DrawOrder back = DrawOrder::FromKey(ascending[i].Key());
        EXPECT_EQ(back.stage, ascending[i].stage);
        EXPECT_EQ(back.sortingLayer, ascending[i].sortingLayer);
        EXPECT_EQ(back.sortingOrder, ascending[i].sortingOrder);
        EXPECT_EQ(back.tail, ascending[i].tail);
    }
    EXPECT_GE(ascending[0].Key(), 0);
    // Values out of range are clamped to the ends of their fields: 300 becomes 255, 500 becomes
    // 127 and 99999 becomes 32767. Otherwise they would spill into neighbouring fields and upset
    // the order.
    EXPECT_EQ((DrawOrder{300, 500, 99999, 0}.Key()), (DrawOrder{255, 127, 32767, 0}.Key()));
    EXPECT_EQ(DrawOrder::StageStart(3), (DrawOrder{3, -128, -32768, 0}.Key()));
}

TEST(DrawOrderTest, FartherDistancesGiveSmallerTails) {
    // From far to near. Farther means a smaller tail and so an earlier draw, which lets nearer
    // things cover farther ones. Distances below zero count as nearest.
    const float distances[] = {1e6f, 100, 10.5f, 10, 0.001f, 0};
    for (std::size_t i = 0; i + 1 < std::size(distances); ++i)
        EXPECT_LT(DrawOrder::TailForDistance(distances[i]), DrawOrder::TailForDistance(distances[i + 1]));
    EXPECT_EQ(DrawOrder::TailForDistance(-3), DrawOrder::kMaxTail);
}

TEST(MaterialTest, ParametersByNameAndIndependentCopies) {
    Material m;
    EXPECT_EQ(m.ShaderName(), "Default");
    m.SetFloat("_Speed", 1.5f);
    m.SetInt("_OutlineWidth", 3);
    m.SetColor("_OutlineColor", {1, 0, 0, 1});
    EXPECT_EQ(m.GetFloat("_Speed"), 1.5f);
    EXPECT_EQ(m.GetInt("_OutlineWidth"), 3);
    // A parameter that was never set gives the caller's fallback.
    EXPECT_EQ(m.GetFloat("_Missing", 7), 7);
    EXPECT_EQ(m.GetColor("_OutlineColor"), (Color{1, 0, 0, 1}));
    // The named outline colour is separate from the main colour, which stays white.
    EXPECT_EQ(m.GetColor(), Color::White());
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
    auto copy = m.Clone();
    copy->SetFloat("_Speed", 2);
    EXPECT_EQ(m.GetFloat("_Speed"), 1.5f);
    EXPECT_TRUE(copy->HasColor("_OutlineColor"));
}

TEST(MaterialTest, ShadersAreFoundByNameAndUnknownOnesFallBack) {
    // Moves red towards its inverse by the amount: 0.25 becomes 0.75 at 1, and the other channels
    // pass through.
    ShaderRegistry::Register("Test/Invert", [](const Material& material, DrawCommand& command) {
        float amount = material.GetFloat("_Amount", 1);
        for (DrawVertex& v : command.vertices)
            v.color = {Lerp(v.color.r, 1 - v.color.r, amount), v.color.g, v.color.b, v.color.a};
    });
    DrawCommand command;
    command.vertices = {{{0, 0}, {0.25f, 1, 1, 1}, {}}};
    Material invert("Test/Invert");
    invert.SetFloat("_Amount", 1);
    invert.Apply(command);
    EXPECT_EQ(command.vertices[0].color.r, 0.75f);

    LogCapture log;
    Material missing("No/Such");
    EXPECT_FALSE(missing.ShaderFound());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Shader \"No/Such\" was not found"));
    missing.SetColor({0.5f, 0.5f, 0.5f, 1});
    missing.Apply(command);
    // The command still holds the 0.75 from the inverting shader. The fallback only multiplies in
    // the tint, 0.75 · 0.5, and blends by alpha.
    EXPECT_EQ(command.vertices[0].color.r, 0.375f);
    EXPECT_EQ(command.blend, BlendMode::Alpha);
}

}  // namespace

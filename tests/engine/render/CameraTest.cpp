/*
 * Checks how Camera turns world points into screen points and back, which layers it draws and in
 * which order cameras are listed. The projection cases run in both directions from one table, and
 * the other tests each build their cameras through RenderFixture.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"

using namespace engine;
using engine::testing::RenderFixture;

namespace {

struct ProjectionCase {
    const char* name;
    Vec3 cameraPosition;
    Vec3 cameraEuler;
    bool orthographic;
    // Half the view's height in world units for an orthographic camera, otherwise the vertical
    // field of view in degrees.
    float sizeOrFov;
    // The viewport as fractions of the screen; {} stands for the whole screen.
    ViewportRect rect;
    ScreenSize screen;
    Vec3 world;
    // x and y are pixels, z is the distance from the camera along its view direction.
    Vec3 screenPoint;  // worked out by hand
    friend void PrintTo(const ProjectionCase& c, std::ostream* os) { *os << c.name; }
};

// Orthographic: half height = size, half width = size × aspect. Perspective: x / (z tan(fov/2)
// aspect), y / (z tan(fov/2)). Screen y grows downwards from the viewport's top.
const ProjectionCase kCases[] = {
    {"OrthoCentre", {1, 2, -10}, {}, true, 5, {}, {1080, 1920}, {1, 2, 0}, {540, 960, 10}},
    {"OrthoQuarter", {1, 2, -10}, {}, true, 5, {}, {1080, 1920}, {2.40625f, 4.5f, 0}, {810, 480, 10}},
    {"OrthoBottomLeft", {1, 2, -10}, {}, true, 5, {}, {1080, 1920}, {-1.8125f, -3, 3}, {0, 1920, 13}},
    {"PerspectiveUpRight", {0, 0, 0}, {}, false, 90, {}, {200, 100}, {1, 0.5f, 2}, {125, 37.5f, 2}},
    {"PerspectiveAhead", {0, 0, 0}, {}, false, 90, {}, {200, 100}, {0, 0, 5}, {100, 50, 5}},
    {"PerspectiveDownLeft", {0, 0, 0}, {}, false, 90, {}, {200, 100}, {-4, -1, 4}, {50, 62.5f, 4}},
    // Rolled 90° anticlockwise: world up points to the screen's right.
    {"RolledUp", {0, 0, -10}, {0, 0, 90}, true, 1, {}, {200, 200}, {0, 1, 0}, {200, 100, 10}},
    {"RolledRight", {0, 0, -10}, {0, 0, 90}, true, 1, {}, {200, 200}, {1, 0, 0}, {100, 200, 10}},
    // The right half of a 1000 × 500 screen: a 500 × 500 viewport.
    {"ViewportCentre", {0, 0, 0}, {}, true, 1, {0.5f, 0, 0.5f, 1}, {1000, 500}, {0, 0, 1}, {750, 250, 1}},
    {"ViewportCorner", {0, 0, 0}, {}, true, 1, {0.5f, 0, 0.5f, 1}, {1000, 500}, {1, 1, 1}, {1000, 0, 1}},
};

class CameraProjectionTest : public RenderFixture, public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(CameraProjectionTest, MapsWorldToScreenAndBack) {
    const ProjectionCase& c = GetParam();
    Camera* camera = MakeCamera();
    camera->GetTransform().SetPosition(c.cameraPosition);
    camera->GetTransform().SetLocalEulerAngles(c.cameraEuler);
    camera->SetOrthographic(c.orthographic);
    if (c.orthographic)
        camera->SetOrthographicSize(c.sizeOrFov);
    else
        camera->SetFieldOfView(c.sizeOrFov);
    camera->SetRect(c.rect);

    // OrthoQuarter: the half width is 5 × 1080 / 1920 = 2.8125, so 1.40625 to the right is half of
    // it and x = 540 + 270 = 810; 2.5 up is half of 5, so y = 960 - 480 = 480.
    Vec3 s = camera->WorldToScreenPoint(c.world, c.screen);
    EXPECT_NEAR(s.x, c.screenPoint.x, 1e-3);
    EXPECT_NEAR(s.y, c.screenPoint.y, 1e-3);
    EXPECT_NEAR(s.z, c.screenPoint.z, 1e-4);

    // The way back needs the depth in z: without it a pixel stands for a whole line of world
    // points.
    Vec3 w = camera->ScreenToWorldPoint(c.screenPoint, c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4);
    EXPECT_NEAR(w.y, c.world.y, 1e-4);
    EXPECT_NEAR(w.z, c.world.z, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraProjectionTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class CameraTest : public RenderFixture {};

// Same point as OrthoQuarter, so the same pixel. If the scale of 2 got into the view, the offsets
// would halve and give 675, 720.
TEST_F(CameraTest, ScaleOfTheCameraObjectDoesNotChangeTheView) {
    Camera* camera = MakeCamera("Camera", {1, 2, -10}, 5);
    camera->GetTransform().SetLocalScale({2, 2, 2});
    Vec3 s = camera->WorldToScreenPoint({2.40625f, 4.5f, 0}, {1080, 1920});
    EXPECT_NEAR(s.x, 810, 1e-3);
    EXPECT_NEAR(s.y, 480, 1e-3);
}

TEST_F(CameraTest, ScreenPointAtDepthLiesAlongTheForwardAxis) {
    // A touch at the screen's centre turned into a world point 6.01 in front of a turned camera.
    Camera* camera = MakeCamera("Camera", {0, -2.4f, -10}, 5);
    camera->GetTransform().SetLocalEulerAngles({0, 90, 0});  // looks along +x
    // The screen's centre has no sideways offset, so the depth is simply added to the camera's x:
    // 0 + 6.01.
    Vec3 w = camera->ScreenToWorldPoint({540, 960, 6.01f}, {1080, 1920});
    EXPECT_NEAR(w.x, 6.01f, 1e-4);
    EXPECT_NEAR(w.y, -2.4f, 1e-4);
    EXPECT_NEAR(w.z, -10, 1e-4);
}

TEST_F(CameraTest, ConversionsWithoutAScreenUseTheBackEndsSize) {
    Camera* camera = MakeCamera();
    backend->SetOutputSize({400, 200});
    Vec3 s = camera->WorldToScreenPoint({1, 0, 0});
    EXPECT_NEAR(s.x, 300, 1e-3);  // half height 1 → 100 px per unit; centre x 200
    EXPECT_NEAR(s.y, 100, 1e-3);
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    Camera* camera = MakeCamera();
    camera->SetCullingMask(1u << 5);
    EXPECT_TRUE(camera->DrawsLayer(5));
    EXPECT_FALSE(camera->DrawsLayer(0));
    // The mask has 32 bits, so layer 40 has none of its own and must not wrap round to bit 8. It
    // is drawn only when the mask is all ones, as checked below.
    EXPECT_FALSE(camera->DrawsLayer(40));
    camera->SetCullingMask(0xFFFFFFFFu);
    EXPECT_TRUE(camera->DrawsLayer(40));
}

// Lower depth comes first, and cameras of equal depth, here a and c, keep the order they were made
// in. Disabling the component and deactivating its object both take a camera off the list.
TEST_F(CameraTest, AllCamerasListsEnabledOnesByDepth) {
    Camera* a = MakeCamera("A");
    Camera* b = MakeCamera("B");
    Camera* c = MakeCamera("C");
    a->SetDepth(3);
    b->SetDepth(-1);
    c->SetDepth(3);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{b, a, c}));
    a->SetEnabled(false);
    c->GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{b}));
    a->SetEnabled(true);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{b, a}));
}

}  // namespace

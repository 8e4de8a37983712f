/*
 * Draws the gallery scene with SDL's software renderer and checks the pixels of the captured
 * frame. SetUp builds the backend, the app and the scene, and each test then finds objects by
 * their path under the Canvas, takes their rectangles from the layout and samples the capture at
 * points derived from them. The capture is a snapshot of the last frame run, so after changing the
 * scene a test has to call Frames before it reads rectangles or pixels again.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdl/SdlRenderBackend.h"
#include "engine/sdl/SdlTtfFont.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/scenes/UiGallery.h"
#include "game/scenes/UiKit.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The development gallery drawn in software at the reference size, the way `--offscreen` draws it.
class UiGalleryOffscreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL picks its video driver when video starts, so the driver and the hints are set here,
        // before the first SetUp creates a backend. The final 1 replaces a value already in the
        // environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }

    void SetUp() override {
        std::string error;
        backend = sdl::SdlRenderBackend::CreateOffscreen(kReferenceScreen, error);
        ASSERT_TRUE(backend) << error;
        app = std::make_unique<App>(clock);
        RenderSystem::Install(*app, backend);
        if (auto font = sdl::SdlTtfFont::OpenNotoSansCjkTc()) {
            UISystem::Current().SetDefaultFont(std::shared_ptr<IFont>(std::move(font)));
        }
        scenes::RegisterUiGallery();
        app->Scenes().LoadSceneNow(scenes::kUiGalleryScene);
        // Running frames also fills the capture, so a test can read pixels without stepping first.
        Frames(3);
    }
    void TearDown() override {
        // The app goes first, so that its objects are gone before the statics they may use are
        // reset.
        app.reset();
        engine::StaticReset::ResetAll();
    }

    // Captures once, after the last of the n frames. A failed capture is recorded as a fatal
    // failure but returns only from this helper, not from the test that called it.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(1.0 / 60);
            app->RunFrame();
        }
        ASSERT_TRUE(backend->Capture(shot));
    }

    // Screen pixel at a canvas point (canvas space is screen pixels, y up).
    const std::uint8_t* At(Vec2 p) const {
        // Image rows run downwards, so y is flipped: in a shot 100 pixels high, y = 0 reads row 99
        // and y = 99 reads row 0.
        int x = static_cast<int>(p.x), y = shot.height - 1 - static_cast<int>(p.y);
        // A point outside the shot reads the nearest edge pixel instead of failing.
        return shot.Pixel(std::clamp(x, 0, shot.width - 1), std::clamp(y, 0, shot.height - 1));
    }
    // Compares red, green and blue on the 0 to 255 scale. A channel of 0.5 becomes 127, so the
    // default tolerance accepts 103 to 151.
    static bool Near(const std::uint8_t* p, Color c, int tolerance = 24) {
        auto close = [&](std::uint8_t v, float f) {
            return std::abs(v - static_cast<int>(f * 255)) <= tolerance;
        };
        return close(p[0], c.r) && close(p[1], c.g) && close(p[2], c.b);
    }
    // Canvas-space corners of an object's rectangle: bottom-left and top-right.
    static std::pair<Vec2, Vec2> Bounds(GameObject* go) {
        // The cast is unchecked: the object must have a RectTransform.
        auto corners = static_cast<RectTransform*>(&go->GetTransform())->WorldCorners();
        return {corners[0].XY(), corners[2].XY()};
    }
    static GameObject* Named(const std::string& path) {
        Transform* t = GameObject::Find("Canvas")->GetTransform().Find(path);
        return t ? &t->GetGameObject() : nullptr;
    }

    // Members are destroyed in reverse order, so the clock and the backend outlive the app that
    // uses them.
    SimulatedClock clock;
    std::shared_ptr<sdl::SdlRenderBackend> backend;
    std::unique_ptr<App> app;
    engine::Image shot;
};

TEST_F(UiGalleryOffscreenTest, TheTitleIsDrawnInTheTextColourInsideItsRectangle) {
    GameObject* title = Named("Title");
    ASSERT_NE(title, nullptr);
    auto [min, max] = Bounds(title);
    const Color ink = scenes::kit::GameTheme().text;
    int inked = 0, outside = 0;
    // Every second pixel in both directions is sampled, so the count is about a quarter of the
    // inked pixels.
    for (float y = min.y; y < max.y; y += 2) {
        for (float x = min.x; x < max.x; x += 2)
            inked += Near(At({x, y}), ink, 16);
    }
    for (float x = min.x; x < max.x; x += 2)
        outside += Near(At({x, max.y + 12}), ink, 16);
    EXPECT_GT(inked, 150);  // glyph strokes
    EXPECT_EQ(outside, 0);  // nothing of the text above its rectangle
}

TEST_F(UiGalleryOffscreenTest, TheMaskedImageIsCutAtTheMasksEdge) {
    auto* scroll = GameObject::Find("Canvas")
                       ->GetTransform()
                       .Find("Viewport")
                       ->GetGameObject()
                       .GetComponent<ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    scroll->SetVerticalNormalizedPosition(0);  // the bottom of the column
    // Besides taking a new capture, this lets the scrolled position take effect before Bounds
    // reads where the window now is.
    Frames(2);
    GameObject* window = Named("Viewport/Column/遮罩 Mask/Body/Window");
    ASSERT_NE(window, nullptr);
    auto [min, max] = Bounds(window);
    const Color warm = scenes::kit::GameTheme().warm;
    const Color deep = scenes::kit::GameTheme().accentDeep;
    Vec2 inside{min.x + 60, (min.y + max.y) / 2};
    Vec2 beyond{max.x - 60, max.y + 20};  // the rotated image reaches past the window here
    // The wide tolerance also accepts blends between the two colours, not just the two ends.
    auto gradientLike = [&](const std::uint8_t* p) { return Near(p, warm, 90) || Near(p, deep, 90); };
    EXPECT_TRUE(gradientLike(At(inside)));
    const std::uint8_t* cut = At(beyond);
    EXPECT_LT(std::max({cut[0], cut[1], cut[2]}), 120);  // only the dark panel shows there
}

TEST_F(UiGalleryOffscreenTest, GridChildrenSitInTheirComputedCells) {
    auto* scroll = GameObject::Find("Canvas")
                       ->GetTransform()
                       .Find("Viewport")
                       ->GetGameObject()
                       .GetComponent<ScrollRect>();
    scroll->SetVerticalNormalizedPosition(0);
    Frames(2);
    GameObject* body = Named("Viewport/Column/格狀排列 Grid/Body");
    ASSERT_NE(body, nullptr);
    auto [bodyMin, bodyMax] = Bounds(body);
    const char* names[] = {"曲目一", "曲目二", "曲目五"};
    // Column and row of each tile, with rows counted downwards.
    const Vec2 cells[] = {{0, 0}, {1, 0}, {0, 1}};
    for (int i = 0; i < 3; ++i) {
        GameObject* tile = Named(std::string("Viewport/Column/格狀排列 Grid/Body/") + names[i]);
        ASSERT_NE(tile, nullptr);
        auto [min, max] = Bounds(tile);
        // Cells are 230 apart across and 160 apart down. Canvas y points up, so row 1 has its top
        // edge 160 below the top of the body.
        EXPECT_NEAR(min.x, bodyMin.x + cells[i].x * 230, 0.5f) << names[i];
        EXPECT_NEAR(max.y, bodyMax.y - cells[i].y * 160, 0.5f) << names[i];
        // The tile is drawn there: its corner region is lighter than the section behind it.
        const std::uint8_t* p = At({min.x + 30, min.y + 12});
        // This point lies 15 pixels right of the tile at the same height, in the space between
        // columns.
        const std::uint8_t* gap = At({max.x + 15, min.y + 12});
        EXPECT_GT(p[0] + p[1] + p[2], gap[0] + gap[1] + gap[2]) << names[i];
    }
}

}  // namespace

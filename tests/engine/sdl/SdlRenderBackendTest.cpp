/*
 * Draws small command lists with SDL's software renderer and reads the pixels back to check
 * blending, clipping, texture upload and PNG output. A frame goes through BeginFrame, Draw and
 * Present in that order, and Capture can read it only after it has been presented. The first group
 * of tests draws to an offscreen target and gets a fresh backend each time, so upload counts start
 * from zero; the last group draws into a hidden window. Sample points lie well inside the areas
 * they test, away from edges where rounding decides.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/content/ImageCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sdl/SdlRenderBackend.h"
#include "engine/sdl/SdlWindow.h"
#include "tests/support/TempDir.h"

using namespace engine;
using namespace engine::sdl;

namespace {

// Plain ints, so that a negative alpha can mean that alpha is not checked.
struct Rgba {
    int r, g, b, a;
};

// Corners run clockwise from the top left with uvs over the whole texture. No texture is set, so
// the quad shows its vertex colour until the caller adds one.
DrawCommand Quad(float x0, float y0, float x1, float y1, Color color, BlendMode blend = BlendMode::Alpha) {
    DrawCommand c;
    c.vertices = {{{x0, y0}, color, {0, 0}},
                  {{x1, y0}, color, {1, 0}},
                  {{x1, y1}, color, {1, 1}},
                  {{x0, y1}, color, {0, 1}}};
    c.indices = {0, 1, 2, 0, 2, 3};
    c.blend = blend;
    return c;
}

// 16 × 16 texels in quarters: red, green over blue, white; drawn without filtering.
TexturePtr FourColours() {
    Image image(16, 16);
    // Indexed by quarter, row by row: the texel at (12, 3) gives (3 / 8) × 2 + 12 / 8 = 1, green.
    const std::uint8_t quarters[4][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            std::copy(quarters[(y / 8) * 2 + x / 8], quarters[(y / 8) * 2 + x / 8] + 4, image.Pixel(x, y));
    }
    auto texture = std::make_shared<Texture>(std::move(image));
    // Without filtering, a texel near the middle lines keeps its pure colour even when the texture
    // is stretched.
    texture->SetFilter(FilterMode::Point);
    return texture;
}

// The tolerance covers rounding, as half of 255 may end up as 127 or 128.
void ExpectPixel(const Image& image, int x, int y, Rgba expected, int tolerance = 2) {
    const std::uint8_t* p = image.Pixel(x, y);
    SCOPED_TRACE(::testing::Message() << "pixel " << x << "," << y);
    EXPECT_NEAR(p[0], expected.r, tolerance);
    EXPECT_NEAR(p[1], expected.g, tolerance);
    EXPECT_NEAR(p[2], expected.b, tolerance);
    if (expected.a >= 0) {
        EXPECT_NEAR(p[3], expected.a, tolerance);
    }
}

class SdlOffscreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    void SetUp() override {
        std::string error;
        backend = SdlRenderBackend::CreateOffscreen({100, 80}, error);
        ASSERT_NE(backend, nullptr) << error;
    }

    // A failed capture is noted with EXPECT, since ASSERT returns without a value and cannot be
    // used in a function that returns an image.
    Image DrawFrame(const DrawList& list, Color clear = Color::Black()) {
        backend->BeginFrame(backend->OutputSize(), clear);
        backend->Draw(list);
        backend->Present();
        Image image;
        EXPECT_TRUE(backend->Capture(image));
        return image;
    }

    std::unique_ptr<SdlRenderBackend> backend;
};

TEST_F(SdlOffscreenTest, DrawsColouredAndClippedTexturedQuads) {
    EXPECT_EQ(backend->GraphicsApiName(), "SDL Software");
    EXPECT_EQ(backend->OutputSize(), (ScreenSize{100, 80}));
    Image none;
    EXPECT_FALSE(backend->Capture(none));  // nothing presented yet

    DrawList list;
    list.Add(Quad(0, 0, 50, 40, {1, 0, 0, 1}));
    // Overlaps the red quad in x 25 to 50 and y 20 to 40. Commands are painted in list order, so
    // the textured quad added next hides part of this one.
    list.Add(Quad(25, 20, 75, 60, {0, 1, 0, 0.5f}));
    DrawCommand textured = Quad(50, 0, 100, 40, Color::White());
    textured.texture = FourColours();
    // The clip starts at x 60 and is 30 wide, so columns 60 to 90 of the quad remain. The
    // texture's middle is at x 75 and y 20, which leaves some of each quarter in view.
    textured.clip = {true, 60, 0, 30, 40, {}};
    list.Add(textured);
    // The two additive quads share columns 10 to 20, where blue and red must sum to magenta
    // whichever is drawn first.
    list.Add(Quad(0, 60, 20, 80, {0, 0, 1, 1}, BlendMode::Additive));
    list.Add(Quad(10, 60, 30, 80, {1, 0, 0, 1}, BlendMode::Additive));

    Image image = DrawFrame(list);
    ASSERT_EQ(image.width, 100);
    ASSERT_EQ(image.height, 80);
    ExpectPixel(image, 10, 10, {255, 0, 0, 255});
    ExpectPixel(image, 40, 30, {128, 128, 0, 255});  // half green over red
    ExpectPixel(image, 30, 50, {0, 128, 0, -1});     // half green over the black clear
    ExpectPixel(image, 55, 10, {0, 0, 0, 255});      // left of the clip
    ExpectPixel(image, 65, 10, {255, 0, 0, 255});    // top-left texel
    ExpectPixel(image, 85, 10, {0, 255, 0, 255});    // top-right texel
    ExpectPixel(image, 65, 30, {0, 0, 255, 255});    // bottom-left texel
    ExpectPixel(image, 85, 30, {255, 255, 255, 255});
    ExpectPixel(image, 95, 10, {0, 0, 0, 255});  // right of the clip
    ExpectPixel(image, 5, 70, {0, 0, 255, 255});
    ExpectPixel(image, 15, 70, {255, 0, 255, 255});  // red added to blue
    ExpectPixel(image, 25, 70, {255, 0, 0, 255});
    ExpectPixel(image, 90, 70, {0, 0, 0, 255});
}

TEST_F(SdlOffscreenTest, WritesTheLastFrameAsPng) {
    test_support::TempDir dir;
    std::string error;
    // With no frame presented there is nothing to write, so the call fails and says why.
    EXPECT_FALSE(backend->WriteFramePng(dir / "none.png", error));
    EXPECT_FALSE(error.empty());
    DrawList list;
    list.Add(Quad(0, 0, 50, 80, {1, 0.5f, 0, 1}));
    // The returned image is not needed; the frame is drawn so that the backend has one to save.
    DrawFrame(list, {0, 0, 1, 1});
    ASSERT_TRUE(backend->WriteFramePng(dir / "frame.png", error)) << error;
    std::string bytes = test_support::ReadFile(dir / "frame.png");
    auto decoded =
        content::DecodePng({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, 100);
    EXPECT_EQ(decoded->height, 80);
    // The left half is the quad, with 0.5 green stored as 128; the right half is the blue clear
    // colour.
    ExpectPixel(*decoded, 10, 10, {255, 128, 0, 255});
    ExpectPixel(*decoded, 90, 70, {0, 0, 255, 255});
}

TEST_F(SdlOffscreenTest, OpaqueReplacesAndTheClearColourFills) {
    DrawList list;
    list.Add(Quad(0, 0, 100, 80, {1, 1, 1, 1}));
    // Over white, blending would give red 0.2 × 0.5 + 0.5 = 0.6, or 153. Opaque stores the colour
    // as it is, 0.2 × 255 = 51, along with its alpha of 128.
    list.Add(Quad(0, 0, 50, 80, {0.2f, 0.4f, 0.6f, 0.5f}, BlendMode::Opaque));
    Image image = DrawFrame(list);
    ExpectPixel(image, 20, 20, {51, 102, 153, 128});
    ExpectPixel(image, 70, 20, {255, 255, 255, 255});
    // An empty list still produces a frame, and nothing of the previous one may remain.
    Image cleared = DrawFrame(DrawList(), {0, 0.5f, 1, 1});
    ExpectPixel(cleared, 50, 40, {0, 128, 255, 255});
}

TEST_F(SdlOffscreenTest, TexturesUploadAgainOnlyWhenTheirVersionChanges) {
    TexturePtr texture = FourColours();
    DrawList list;
    DrawCommand c = Quad(0, 0, 100, 80, Color::White());
    c.texture = texture;
    list.Add(c);
    DrawFrame(list);
    // The same unchanged texture in a second frame must reuse the first upload.
    DrawFrame(list);
    EXPECT_EQ(backend->TextureUploads(), 1);
    // Turns the red top left quarter blue; green and alpha stay as they are.
    Image& pixels = texture->MutablePixels();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            pixels.Pixel(x, y)[0] = 0;
            pixels.Pixel(x, y)[2] = 255;
        }
    }
    // Apply marks the edited pixels as a new version, which is what makes the backend upload
    // again.
    texture->Apply();
    Image image = DrawFrame(list);
    EXPECT_EQ(backend->TextureUploads(), 2);
    ExpectPixel(image, 10, 10, {0, 0, 255, 255});
    // A texture nobody holds any more is let go at the next frame.
    list.Clear();
    // Destroying the commands releases the references they hold. The local command and the local
    // pointer hold the texture as well, so all three must let go before its count reaches zero.
    list.MutableCommands().clear();
    c.texture.reset();
    texture.reset();
    DrawFrame(list);
    EXPECT_EQ(backend->UploadedTextureCount(), 0u);
}

TEST_F(SdlOffscreenTest, SoftClipsFadeTowardsTheirEdges) {
    DrawList list;
    DrawCommand c = Quad(0, 0, 100, 80, Color::White());
    // The clip covers x 20 to 80 and fades over 20 pixels at the left and right, with no fade at
    // the top and bottom.
    c.clip = {true, 20, 0, 60, 80, {20, 0}};
    list.Add(c);
    Image image = DrawFrame(list);
    ExpectPixel(image, 10, 40, {0, 0, 0, 255});
    // (30 - 20) / 20 is 0.5, or 128. Measured at the pixel's centre, 30.5, it is 0.525, about 134,
    // so the tolerance is wider here.
    ExpectPixel(image, 30, 40, {128, 128, 128, 255}, 8);  // half way into the fade
    ExpectPixel(image, 50, 40, {255, 255, 255, 255});
    ExpectPixel(image, 70, 40, {128, 128, 128, 255}, 8);
}

TEST_F(SdlOffscreenTest, ARenderSystemFrameShowsTheScene) {
    HeadlessRunner runner;
    std::string error;
    // A separate 200 × 200 backend, shared with the render system; the fixture's own one is not
    // used here.
    std::shared_ptr<SdlRenderBackend> offscreen = SdlRenderBackend::CreateOffscreen({200, 200}, error);
    ASSERT_NE(offscreen, nullptr) << error;
    // Installed on the runner's app, so that stepping the runner also renders a frame.
    auto system = RenderSystem::Install(runner.GetApp(), offscreen);

    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->GetTransform().SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetBackgroundColor({0, 0, 1, 1});
    GameObject* sprite = GameObject::Create("Sprite");
    sprite->GetTransform().SetPosition({2.5f, 0, 0});
    auto* renderer = sprite->AddComponent<SpriteRenderer>();
    Image red(20, 20);
    // Four bytes per pixel. Only red and alpha are written; the expected colour relies on green
    // and blue starting at zero.
    for (std::size_t i = 0; i < red.rgba.size(); i += 4) {
        red.rgba[i] = 255;
        red.rgba[i + 3] = 255;
    }
    // 20 px at 10 per unit: 2 × 2 units, 40 × 40 pixels at 20 pixels per unit, centred at x 150.
    renderer->SetSprite(
        Sprite::Create(std::make_shared<Texture>(std::move(red)), {0, 0, 20, 20}, {0.5f, 0.5f}, 10));
    runner.Step();

    TexturePtr shot = system->CaptureScreen();
    ASSERT_NE(shot, nullptr);
    ExpectPixel(shot->Pixels(), 150, 100, {255, 0, 0, 255});
    // The sprite covers x 130 to 170, so 125 is background just beyond its left edge.
    ExpectPixel(shot->Pixels(), 125, 100, {0, 0, 255, 255});
    ExpectPixel(shot->Pixels(), 50, 50, {0, 0, 255, 255});
}

TEST(SdlWindowTest, FitsTheWindowToTheDisplay) {
    EXPECT_EQ(SdlWindow::FittedSize({540, 960}, {1920, 1080}), (ScreenSize{540, 960}));
    // The numbers match a limit of nine tenths of the display height: 768 × 0.9 = 691.2 gives 691,
    // and the width scales by the same 0.72 to 388.8, cut to 388. A display of size zero leaves
    // the wish unchanged.
    EXPECT_EQ(SdlWindow::FittedSize({540, 960}, {1366, 768}), (ScreenSize{388, 691}));
    EXPECT_EQ(SdlWindow::FittedSize({540, 960}, {0, 0}), (ScreenSize{540, 960}));
}

class SdlWindowBackendTest : public ::testing::Test {
protected:
    // SDL's software renderer on the window's own framebuffer: the same window path (frame texture,
    // copy, present) without loading a GL driver, which CI machines may lack and which leaks at exit.
    static void SetUpTestSuite() {
        // The driver and the hints have to be in place before SetUp creates the window.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // Hints apply to the whole process, so they are reset to keep them from reaching later suites.
    static void TearDownTestSuite() {
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
    void SetUp() override {
        std::string error;
        window = SdlWindow::Create({"Test", {64, 48}, false, false, true}, error);
        ASSERT_NE(window, nullptr) << error;
    }
    std::unique_ptr<SdlWindow> window;
};

TEST_F(SdlWindowBackendTest, DrawsIntoTheWindowAndReadsTheFrameBack) {
    std::string error;
    // A local variable, so the backend is destroyed before the fixture's window whose handle it
    // uses.
    auto backend = SdlRenderBackend::CreateForWindow(window->Handle(), false, error);
    ASSERT_NE(backend, nullptr) << error;
    EXPECT_EQ(backend->RendererName(), "software");
    EXPECT_EQ(backend->GraphicsApiName(), "SDL Software");
    ScreenSize size = backend->OutputSize();
    ASSERT_FALSE(size.Empty());
    DrawList list;
    // Sizes follow the reported output size instead of 64 × 48. At 64 wide, red fills columns 0 to
    // 31 and the samples fall on 16 and 48.
    list.Add(Quad(0, 0, size.width / 2.0f, static_cast<float>(size.height), {1, 0, 0, 1}));
    backend->BeginFrame(size, {0, 1, 0, 1});
    backend->Draw(list);
    backend->Present();
    Image image;
    ASSERT_TRUE(backend->Capture(image));
    ASSERT_EQ(image.width, size.width);
    ExpectPixel(image, size.width / 4, size.height / 2, {255, 0, 0, 255});
    ExpectPixel(image, size.width * 3 / 4, size.height / 2, {0, 255, 0, 255});
    EXPECT_FALSE(backend->ResizeScalableBuffers(0.5f, 0.5f));
}

TEST_F(SdlWindowBackendTest, HandlersSeeEventsAndCloseIsNoted) {
    std::vector<Uint32> seen;
    int first = window->AddEventHandler([&](const SDL_Event& e) { seen.push_back(e.type); });
    int second = 0;
    // Handlers run in the order they were added, so the first one records the event before this
    // one removes it. On the second dispatch the id is already gone and removing it again must do
    // nothing, which leaves one event type and two zeros.
    second = window->AddEventHandler([&](const SDL_Event&) {
        window->RemoveEventHandler(first);  // removed during dispatch: not called again
        seen.push_back(0);
    });
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    window->Dispatch(user);
    window->Dispatch(user);
    EXPECT_EQ(seen, (std::vector<Uint32>{SDL_USEREVENT, 0, 0}));
    window->RemoveEventHandler(second);
    EXPECT_FALSE(window->CloseRequested());
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = window->WindowId();
    // The window notes the close by itself, with no handler registered.
    window->Dispatch(close);
    EXPECT_TRUE(window->CloseRequested());
}

}  // namespace

/*
 * Measures the two halves of drawing a sprite scene apart: building the draw list, and drawing a
 * finished list with the offscreen SDL backend. Both benchmarks use the same scene of 2,000
 * sprites and differ in the backend they install. Each reports the number of commands, so that
 * timings can be read against the amount of work.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sdl/SdlRenderBackend.h"

namespace {

using namespace engine;

constexpr ScreenSize kScreen{1080, 1920};
constexpr int kSprites = 2000;

// Makes a 64 × 64 picture whose first channel tells the textures apart. The gradients reach 63 * 4
// = 252, which still fits a byte, and the diagonals where x + y is a multiple of 16 are half
// transparent.
TexturePtr Picture(std::uint8_t shade) {
    Image image(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = image.Pixel(x, y);
            p[0] = shade;
            p[1] = static_cast<std::uint8_t>(x * 4);
            p[2] = static_cast<std::uint8_t>(y * 4);
            p[3] = (x + y) % 16 == 0 ? 128 : 255;
        }
    }
    return std::make_shared<Texture>(std::move(image));
}

// A level-like scene: one orthographic camera over the portrait screen (100 pixels per unit) and
// 2,000 overlapping 64 × 64 pixel sprites from 8 textures in a grid, every tenth turned, with a
// spread of sorting orders and depths.
class SpriteScene {
public:
    explicit SpriteScene(std::shared_ptr<IRenderBackend> backend) {
        system_ = RenderSystem::Install(runner_.GetApp(), std::move(backend));
        GameObject* cameraObject = GameObject::Create("Camera");
        cameraObject->GetTransform().SetPosition({0, 0, -10});
        auto* camera = cameraObject->AddComponent<Camera>();
        // Half the visible height in units: 1920 pixels / 100 per unit / 2 = 9.6.
        camera->SetOrthographicSize(9.6f);
        std::vector<SpritePtr> sprites;
        for (int i = 0; i < 8; ++i)
            sprites.push_back(Sprite::Create(Picture(static_cast<std::uint8_t>(i * 32)), {0, 0, 64, 64},
                                             {0.5f, 0.5f}, 100));
        for (int i = 0; i < kSprites; ++i) {
            GameObject* go = GameObject::Create("Sprite");
            // 40 columns from x = -5.0 to 4.75 and 50 rows from y = -9.0 to 8.64. A sprite is 0.64
            // units wide and high, more than either step, so neighbours overlap.
            float x = -5.0f + static_cast<float>(i % 40) * 0.25f;
            float y = -9.0f + static_cast<float>(i / 40) * 0.36f;
            go->GetTransform().SetPosition({x, y, static_cast<float>(i % 7) * 0.1f});
            if (i % 10 == 0)
                go->GetTransform().SetLocalEulerAngles({0, 0, static_cast<float>(i % 90)});
            auto* r = go->AddComponent<SpriteRenderer>();
            // Texture and sorting order repeat together every 40 sprites, which is one row, so a
            // column shares both while its depths vary.
            r->SetSprite(sprites[static_cast<std::size_t>(i % 8)]);
            r->SetSortingOrder(i % 5);
            r->SetColor({1, 1, 1, 0.9f});
        }
    }
    RenderSystem& System() { return *system_; }

private:
    // Declared before system_, so it exists when the system is installed on its app and is
    // destroyed after this object's share of the system is released.
    HeadlessRunner runner_;
    std::shared_ptr<RenderSystem> system_;
};

void BM_BuildDrawList2000Sprites(benchmark::State& state) {
    SpriteScene scene(std::make_shared<NullRenderBackend>(kScreen));
    DrawList list;
    for (auto _ : state) {
        scene.System().BuildDrawList(kScreen, list);
        benchmark::DoNotOptimize(list.Commands().data());
    }
    state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(BM_BuildDrawList2000Sprites)->Unit(benchmark::kMicrosecond);

void BM_OffscreenSoftwareFrame1080x1920(benchmark::State& state) {
    std::string error;
    std::shared_ptr<sdl::SdlRenderBackend> backend = sdl::SdlRenderBackend::CreateOffscreen(kScreen, error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    SpriteScene scene(backend);
    DrawList list;
    // Built once outside the loop, so the timed frame covers only beginning, drawing and
    // presenting.
    scene.System().BuildDrawList(kScreen, list);
    for (auto _ : state) {
        backend->BeginFrame(kScreen, Color::Black());
        backend->Draw(list);
        backend->Present();
    }
    state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(BM_OffscreenSoftwareFrame1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

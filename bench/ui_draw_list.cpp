/*
 * Measures the UI system on a dense screen in three states: meshes ready, all meshes marked dirty,
 * and a whole idle frame. Screen2000 builds the object tree and runs one frame in its constructor,
 * so the timed loops start from a settled screen. It also keeps plain pointers to the graphics and
 * texts, which the rebuild benchmark uses to mark them dirty.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace {

using namespace engine;
using namespace engine::ui;

constexpr int kElements = 2000;
constexpr int kTexts = 100;
constexpr int kGlyphsPerText = 50;

// A 1080 x 1920 screen of 2,000 images in 20 softly masked panels of 100 (every other one a sliced
// sprite, the rest plain), and 100 one-line texts of 50 glyphs each (5,000 glyphs, mixed Traditional
// Chinese and Latin).
class Screen2000 {
public:
    Screen2000() {
        GameObject* root = GameObject::Create<RectTransform>("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();
        // A border of 8 on each side of the 32 pixel sprite leaves a 16 pixel centre for the
        // sliced images.
        auto sprite = Sprite::Create(std::make_shared<Texture>(engine::Image(32, 32)), {0, 0, 32, 32},
                                     {0.5f, 0.5f}, 100, {8, 8, 8, 8});
        for (int p = 0; p < 20; ++p) {
            // Panels are 90 high and 95 apart, from y = 900 down to -905, so they do not overlap.
            GameObject* panel = Make(root, "panel", {1000, 90}, {0, 900.0f - p * 95});
            panel->AddComponent<RectMask2D>()->SetSoftness({4, 4});
            for (int i = 0; i < kElements / 20; ++i) {
                // 100 cells, 9 wide and 10 apart, centred from -495 to 495. Their outer edges at
                // ±499.5 stay inside the panel's 1000.
                GameObject* cell = Make(panel, "cell", {9, 80}, {-495.0f + i * 10, 0});
                auto* image = cell->AddComponent<ui::Image>();
                if (i % 2 == 0) {
                    image->SetSprite(sprite);
                    image->SetType(ImageType::Sliced);
                }
                graphics.push_back(image);
            }
        }
        const char* pieces[] = {"分", "數", "S", "c", "o", "r", "e", "連", "擊", "9"};
        std::string line;
        // Five rounds of the ten pieces. Counting pieces rather than bytes matters, as the Chinese
        // ones take several bytes each.
        for (int i = 0; i < kGlyphsPerText; ++i)
            line += pieces[i % 10];
        for (int t = 0; t < kTexts; ++t) {
            GameObject* go = Make(root, "text", {1000, 30}, {0, 900.0f - t * 18});
            auto* text = go->AddComponent<Text>();
            text->SetFontSize(24);
            // Keeps each text on one line even if it grows wider than its 1000 rectangle.
            text->SetHorizontalOverflow(HorizontalOverflow::Overflow);
            text->SetText(line);
            texts.push_back(text);
        }
        // One frame before any timing, so first-time work does not fall into the measured loops.
        runner.Step();
    }

    std::size_t Glyphs() const {
        std::size_t n = 0;
        // Each glyph is a quad of 4 vertices: 5,000 glyphs are 20,000 vertices.
        for (Text* t : texts)
            n += t->Mesh().Vertices().size() / 4;
        return n;
    }

    // Declared first, so it is ready before the constructor creates objects and outlives the
    // vectors. The pointers below own nothing and are valid only while the objects exist.
    HeadlessRunner runner;
    std::vector<Graphic*> graphics;
    std::vector<Text*> texts;

private:
    static GameObject* Make(GameObject* parent, const char* name, Vec2 size, Vec2 pos) {
        GameObject* go = GameObject::Create<RectTransform>(name, parent);
        // The cast holds because the object was created with a RectTransform as its transform.
        auto* rt = static_cast<RectTransform*>(&go->GetTransform());
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return go;
    }
};

// Meshes already built: transforming and emitting every command.
void BM_BuildDrawList(benchmark::State& state) {
    Screen2000 screen;
    DrawList list;
    for (auto _ : state) {
        // Without this the commands of earlier iterations would stay in the list and both the time
        // and the count would grow.
        list.Clear();
        UISystem::Current().BuildDrawList(list);
        benchmark::DoNotOptimize(list.Commands().data());
    }
    state.counters["commands"] = static_cast<double>(list.Commands().size());
    state.counters["glyphs"] = static_cast<double>(screen.Glyphs());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMillisecond);

// Every mesh rebuilt as well: quads for the rectangles, layout and glyph quads for the texts.
void BM_RebuildAndBuildDrawList(benchmark::State& state) {
    Screen2000 screen;
    DrawList list;
    for (auto _ : state) {
        // Marking happens inside the loop, since each build has to find all 2,000 images and 100
        // texts dirty again.
        for (Graphic* g : screen.graphics)
            g->SetVerticesDirty();
        for (Text* t : screen.texts)
            t->SetVerticesDirty();
        list.Clear();
        UISystem::Current().BuildDrawList(list);
        benchmark::DoNotOptimize(list.Commands().data());
    }
    state.counters["glyphs"] = static_cast<double>(screen.Glyphs());
}
BENCHMARK(BM_RebuildAndBuildDrawList)->Unit(benchmark::kMillisecond);

// One whole headless frame of that screen with nothing changing.
void BM_IdleFrame(benchmark::State& state) {
    Screen2000 screen;
    for (auto _ : state)
        screen.runner.Step();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

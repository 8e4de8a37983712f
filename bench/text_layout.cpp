/*
 * Measures rich text layout of a long mixed text with a fixed-advance font and with Noto Sans CJK.
 * GenerateWith lays the text out once before timing, so it measures repeated layouts, while the
 * first-layout benchmark starts each iteration with an empty atlas. Another benchmark times the
 * preferred width alone. The ones that need the real font are skipped when it is not installed.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/sdl/SdlTtfFont.h"
#include "engine/ui/text/FixedAdvanceFont.h"
#include "engine/ui/text/TextGenerator.h"

namespace {

using namespace engine;

// At least 5,000 characters of mixed Traditional Chinese and Latin text with a few tags and line feeds.
std::string MixedText() {
    const std::string sentence =
        "今天的曲目是 <b>Starlight Parade</b>，難度 HD 等級 12。"
        "Tap, hold and slide along the lines <color=#FFCC00>in time</color> with the music!\n";
    std::string text;
    // Counts the parsed characters, so the tags do not help to reach 5,000. Whole sentences are
    // added, so the text may end slightly above that.
    while (ui::ParseRichText(text, true).size() < 5000)
        text += sentence;
    return text;
}

ui::TextGenerationSettings Settings() {
    ui::TextGenerationSettings s;
    // Lines wrap at a width of 1000; the height is large so that it does not limit the text.
    s.rect = {0, 0, 1000, 100000};
    s.fontSize = 32;
    return s;
}

// The real font, or the benchmark marked skipped when it is not installed.
std::unique_ptr<sdl::SdlTtfFont> NotoSansCjk(benchmark::State& state) {
    // On null the benchmark is already marked as skipped, and the caller only has to return.
    auto font = sdl::SdlTtfFont::OpenNotoSansCjkTc();
    if (!font)
        state.SkipWithError("Noto Sans CJK is not installed");
    return font;
}

void GenerateWith(benchmark::State& state, ui::IFont& font) {
    ui::GlyphAtlas atlas;
    ui::TextGenerator generator(font, atlas);
    const std::string text = MixedText();
    const ui::TextGenerationSettings settings = Settings();
    // This untimed call supplies the character count and also puts the glyphs into the atlas
    // before the loop starts.
    std::size_t glyphs = generator.Generate(text, settings).characters.size();
    for (auto _ : state) {
        benchmark::DoNotOptimize(generator.Generate(text, settings));
    }
    state.counters["characters"] = static_cast<double>(glyphs);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * glyphs));
}

void BM_GenerateFixedFont(benchmark::State& state) {
    // Needs no installed font, so this benchmark runs on any machine.
    ui::FixedAdvanceFont font;
    GenerateWith(state, font);
}
BENCHMARK(BM_GenerateFixedFont)->Unit(benchmark::kMillisecond);

void BM_GenerateNotoSansCjk(benchmark::State& state) {
    const auto font = NotoSansCjk(state);
    if (!font)
        return;
    GenerateWith(state, *font);
}
BENCHMARK(BM_GenerateNotoSansCjk)->Unit(benchmark::kMillisecond);

void BM_PreferredWidthNotoSansCjk(benchmark::State& state) {
    const auto font = NotoSansCjk(state);
    if (!font)
        return;
    ui::GlyphAtlas atlas;
    ui::TextGenerator generator(*font, atlas);
    const std::string text = MixedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(generator.PreferredWidth(text, Settings()));
}
BENCHMARK(BM_PreferredWidthNotoSansCjk)->Unit(benchmark::kMillisecond);

// A first layout: every glyph is rasterised and packed.
void BM_FirstGenerateNotoSansCjk(benchmark::State& state) {
    const auto font = NotoSansCjk(state);
    if (!font)
        return;
    const std::string text = MixedText();
    for (auto _ : state) {
        // A new atlas and generator per iteration keep glyphs from carrying over. The font stays
        // open, so opening it is not timed.
        ui::GlyphAtlas atlas;
        ui::TextGenerator generator(*font, atlas);
        benchmark::DoNotOptimize(generator.Generate(text, Settings()));
    }
}
BENCHMARK(BM_FirstGenerateNotoSansCjk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

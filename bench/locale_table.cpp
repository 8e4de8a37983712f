/*
 * Measures loading the built-in locale texts and reading them back, plain and with arguments. Both
 * benchmarks work on the static state of MultiLanguageService, so each loads what it needs and
 * resets the statics after its timed loop.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Statics.h"
#include "game/localisation/BuiltInLocaleFiles.h"
#include "game/localisation/MultiLanguageService.h"

namespace {

// The start of every run reads all built-in locale files; a reload reads them again.
void BM_LoadBuiltInLocaleFiles(benchmark::State& state) {
    // The size of one full pass over the files, multiplied by the iterations for the throughput.
    std::size_t bytes = 0;
    for (const auto& file : BuiltInLocaleFiles())
        bytes += file.text.size();
    for (auto _ : state) {
        for (const auto& file : BuiltInLocaleFiles())
            MultiLanguageService::LoadText(file.text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    engine::StaticReset::ResetAll();
}
BENCHMARK(BM_LoadBuiltInLocaleFiles);

void BM_LookUpAndFormat(benchmark::State& state) {
    // Loaded before the loop, so only the lookups and formatting are timed.
    for (const auto& file : BuiltInLocaleFiles())
        MultiLanguageService::LoadText(file.text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(MultiLanguageService::GetLocaleText("system.networkErrorRetry"));
        benchmark::DoNotOptimize(
            MultiLanguageService::FormatLocaleText("purchase.spendMoneyText", {"Dot", 30}));
        benchmark::DoNotOptimize(
            MultiLanguageService::FormatLocaleText("resource.confirmDownloadText", {2.12f}));
    }
    engine::StaticReset::ResetAll();
}
BENCHMARK(BM_LookUpAndFormat);

}  // namespace

BENCHMARK_MAIN();

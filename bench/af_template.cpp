/*
 * Times the template compiler on a typical locale entry and on plain text, and times the getter it
 * produces separately. The compile benchmarks create a new result and getter in each iteration,
 * while the render benchmark compiles once and then only calls the getter.
 */
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "game/localisation/AFArgument.h"
#include "game/localisation/AFCompiler.h"

namespace {

using Quorvel::AdvancedFormat::AFArgument;
using Quorvel::AdvancedFormat::AFCompiler;
using Quorvel::AdvancedFormat::AFGetter;

// A locale entry of the usual size: two substitutions, a plural condition and an escaped brace.
const char* const kTypical =
    "{name}，你獲得了 {count} 枚硬幣{count>1&!bonus?（共 {count} 枚）;\\{獎勵\\}}。{NL}繼續加油！";
const std::vector<std::string> kNames = {"name", "count", "bonus"};

void BM_CompileTypicalTemplate(benchmark::State& state) {
    for (auto _ : state) {
        std::optional<std::string> result;
        AFGetter getter;
        benchmark::DoNotOptimize(AFCompiler::Compile(kTypical, kNames, result, getter));
        benchmark::DoNotOptimize(getter);
    }
}
BENCHMARK(BM_CompileTypicalTemplate);

void BM_RenderTypicalTemplate(benchmark::State& state) {
    std::optional<std::string> result;
    AFGetter getter;
    // A successful compile is not enough here: the loop calls the getter, so an empty one skips
    // the benchmark too.
    if (!AFCompiler::Compile(kTypical, kNames, result, getter) || !getter) {
        state.SkipWithError("the typical template did not compile to a getter");
        return;
    }
    // The values follow the order of kNames: name, count, bonus. With count 3 and bonus false, the
    // condition count>1&!bonus holds, so the optional part is rendered as well.
    const std::vector<AFArgument> args = {"Ada", 3, false};
    for (auto _ : state)
        benchmark::DoNotOptimize(getter(args));
}
BENCHMARK(BM_RenderTypicalTemplate);

void BM_CompileLongPlainText(benchmark::State& state) {
    const std::string text(static_cast<std::size_t>(state.range(0)), 'a');
    for (auto _ : state) {
        std::optional<std::string> result;
        AFGetter getter;
        benchmark::DoNotOptimize(AFCompiler::Compile(text, kNames, result, getter));
    }
    // One byte per character here, so the range argument is the byte count.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CompileLongPlainText)->Arg(256)->Arg(4096);

// Locale texts are mostly Traditional Chinese, which the lexer's cached table (ASCII only) does not cover.
void BM_CompileChinesePlainText(benchmark::State& state) {
    std::string text;
    // Each append adds 12 bytes of UTF-8, so the text overshoots the argument a little: 256 gives
    // 22 appends and 264 bytes. The throughput below therefore uses the real size.
    while (text.size() < static_cast<std::size_t>(state.range(0)))
        text += "繁體中文";
    for (auto _ : state) {
        std::optional<std::string> result;
        AFGetter getter;
        benchmark::DoNotOptimize(AFCompiler::Compile(text, kNames, result, getter));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CompileChinesePlainText)->Arg(256)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();

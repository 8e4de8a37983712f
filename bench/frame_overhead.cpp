#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"

namespace {

class EmptyUpdate : public engine::Component {
protected:
    void Update() override {}
};

// One headless frame with N components whose Update does nothing: the engine's per-frame cost of
// visiting components (start, update and late-update passes, task and destruction phases).
void BM_FrameWithEmptyUpdates(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const bool sharedObject = state.range(1) != 0;
    engine::HeadlessRunner runner;
    engine::GameObject* shared = sharedObject ? engine::GameObject::Create("shared") : nullptr;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go = shared ? shared : engine::GameObject::Create("c");
        go->AddComponent<EmptyUpdate>();
    }
    runner.Step();  // runs every Start once
    for (auto _ : state)
        runner.Step();
    state.counters["components"] = count;
    // Each object also carries its transform, which the passes visit too.
    if (count > 0) {
        state.counters["per_component"] = benchmark::Counter(
            count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
}

BENCHMARK(BM_FrameWithEmptyUpdates)
    ->ArgNames({"components", "one_object"})
    ->Args({0, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

// Destroying a container of N children among N other objects: the frame that tears the subtree down
// and frees it (a level's notes when the level ends).
void BM_DestroyLargeSubtree(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    engine::HeadlessRunner runner;
    for (int i = 0; i < count; ++i)
        engine::GameObject::Create("bystander")->AddComponent<EmptyUpdate>();
    for (auto _ : state) {
        state.PauseTiming();
        engine::GameObject* container = engine::GameObject::Create("notes");
        for (int i = 0; i < count; ++i)
            engine::GameObject::Create("note", container)->AddComponent<EmptyUpdate>();
        runner.Step();
        state.ResumeTiming();
        engine::GameObject::Destroy(container);
        runner.Step();
    }
    state.counters["objects"] = count;
}

BENCHMARK(BM_DestroyLargeSubtree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

/*
 * Measures saving, loading and looking up keys through SaveManagement on a real SQLite file, and
 * the encryption of a key name alone. The store benchmarks go through OverKeys, which opens a
 * fresh store, fills it if asked and times one operation per iteration. SaveManagement is
 * configured statically, so each benchmark resets it before the store behind it goes away.
 */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/Statics.h"
#include "engine/store/MemoryPreferenceStore.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "game/frame/SaveManagement.h"

namespace {

constexpr const char* kBenchKeyText = "BenchKeyText-0123456789abcdefghi";
constexpr const char* kBenchIvText = "BenchIvText-0123";

// The save store over a fresh SQLite file in its own temporary folder, as the game runs it.
class SqliteSaveStore {
public:
    SqliteSaveStore() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a modifiable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            folder_ = pattern;
        store_ = engine::SqlitePreferenceStore::Open(folder_ / "prefs.db");
        if (store_)
            SaveManagement::Configure(*store_, kBenchKeyText, kBenchIvText);
    }
    // The order matters: SaveManagement was configured with *store_, so it is reset while the
    // store still exists, and the database is closed before its folder is removed. The error code
    // overload keeps a failed removal from throwing out of the destructor.
    ~SqliteSaveStore() {
        engine::StaticReset::ResetAll();
        store_.reset();
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    bool Ready() const { return store_ != nullptr && SaveManagement::IsConfigured(); }

private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::SqlitePreferenceStore> store_;
};

// Wraps after 512 keys: 513 gives "bench.key.1" again. Building the name is part of each timed
// iteration.
std::string KeyOf(int i) {
    return "bench.key." + std::to_string(i % 512);
}

// Runs one save-store operation per iteration over 512 keys, after filling them with fill.
template <typename Fill, typename Operation>
void OverKeys(benchmark::State& state, Fill fill, Operation operation) {
    SqliteSaveStore store;
    if (!store.Ready())
        return state.SkipWithError("no store");
    // Runs before the loop, so filling is not timed.
    for (int i = 0; i < 512; ++i)
        fill(KeyOf(i), i);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(operation(KeyOf(i), i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

// Leaves the store empty: the first 512 timed saves then create keys and later ones overwrite
// them.
void NoFill(const std::string&, int) {}

void BM_SaveInt(benchmark::State& state) {
    OverKeys(state, NoFill, [](const std::string& key, int i) { return SaveManagement::SaveInt(key, i); });
}
BENCHMARK(BM_SaveInt);

void BM_SaveString(benchmark::State& state) {
    // 400 characters is about the size of a stored last-play result.
    std::string value(static_cast<std::size_t>(state.range(0)), 'v');
    OverKeys(state, NoFill,
             [&](const std::string& key, int) { return SaveManagement::SaveString(key, value); });
}
BENCHMARK(BM_SaveString)->Arg(16)->Arg(400);

void BM_LoadInt(benchmark::State& state) {
    // The stored values are 0 to 511, so the default of -1 cannot be mistaken for one of them.
    OverKeys(
        state, [](const std::string& key, int i) { SaveManagement::SaveInt(key, i); },
        [](const std::string& key, int) { return SaveManagement::LoadInt(key, -1); });
}
BENCHMARK(BM_LoadInt);

void BM_LoadString(benchmark::State& state) {
    std::string value(400, 'v');
    OverKeys(
        state, [&](const std::string& key, int) { SaveManagement::SaveString(key, value); },
        [](const std::string& key, int) { return SaveManagement::LoadString(key, ""); });
}
BENCHMARK(BM_LoadString);

// Nothing is saved in this fresh store, so each lookup is a miss.
void BM_HasKeyMissing(benchmark::State& state) {
    OverKeys(state, NoFill, [](const std::string& key, int) { return SaveManagement::HasKey(key); });
}
BENCHMARK(BM_HasKeyMissing);

// The cipher alone, without the preference store.
void BM_EncryptKeyName(benchmark::State& state) {
    engine::MemoryPreferenceStore memory;
    SaveManagement::Configure(memory, kBenchKeyText, kBenchIvText);
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveManagement::Encrypt("settings.hitFXVolume"));
    state.SetItemsProcessed(state.iterations());
    // Must come before memory goes out of scope, because SaveManagement was configured with it.
    engine::StaticReset::ResetAll();
}
BENCHMARK(BM_EncryptKeyName);

}  // namespace

BENCHMARK_MAIN();

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/SettingsFile.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdl/DesktopLoop.h"
#include "engine/sdl/SdlRenderBackend.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/store/MemoryPreferenceStore.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "game/frame/GameConfig.h"
#include "game/frame/SaveManagement.h"
#include "game/frame/StartupHooks.h"
#include "game/scenes/GameScenes.h"

namespace {

std::string SceneList() {
    std::string list;
    for (const auto& name : engine::SceneRegistry::Names())
        list += "  " + name + "\n";
    return list.empty() ? "  (none)\n" : list;
}

// Reads the settings file and opens the player's store; without a settings file the game runs with
// an empty in-memory store (development scenes only).
std::unique_ptr<engine::IPreferenceStore> OpenStore(const app::Options& options) {
    if (options.settingsFile.empty())
        return std::make_unique<engine::MemoryPreferenceStore>();
    GameConfig config = GameConfig::FromSettings(engine::SettingsFile::Load(options.settingsFile));
    std::filesystem::create_directories(config.dataDir);
    std::string error;
    auto store = engine::SqlitePreferenceStore::Open(config.dataDir / "preferences.sqlite", &error);
    if (!store)
        throw engine::SettingsError("the preference store cannot be opened: " + error);
    SaveManagement::Configure(*store, config.saveKeyText, config.saveIvText);
    return store;
}

int RunHeadless(const app::Options& options) {
    engine::SimulatedClock clock;
    engine::App app(clock);
    engine::RenderSystem::Install(app, std::make_shared<engine::NullRenderBackend>());
    app.Scenes().LoadSceneNow(options.scene);
    RunStartupHooks();
    for (int i = 0; i < options.frames && !app.QuitRequested(); ++i) {
        clock.Advance(1.0 / 60.0);
        app.RunFrame();
    }
    engine::Log::Info("Ran " + std::to_string(app.FrameCount()) + " frames of scene " + options.scene);
    return 0;
}

// A window drawn by the GPU, frames paced by the steady clock until the window closes.
int RunDesktop(const app::Options& options) {
    std::string error;
    auto window = engine::sdl::SdlWindow::Create({}, error);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::shared_ptr<engine::sdl::SdlRenderBackend> backend =
        engine::sdl::SdlRenderBackend::CreateForWindow(window->Handle(), true, error);
    if (!backend) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    engine::SteadyClock clock;
    engine::App app(clock);
    engine::RenderSystem::Install(app, backend);
    app.Scenes().LoadSceneNow(options.scene);
    engine::sdl::DesktopLoop loop(app, window.get(), {.maxFrames = options.frames, .afterFrame = {}});
    loop.Run();
    return 0;
}

// The reference screen drawn in software on a simulated clock; with --png every frame is written.
int RunOffscreen(const app::Options& options) {
    std::string error;
    std::shared_ptr<engine::sdl::SdlRenderBackend> backend =
        engine::sdl::SdlRenderBackend::CreateOffscreen(engine::kReferenceScreen, error);
    if (!backend) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!options.pngDir.empty())
        std::filesystem::create_directories(options.pngDir);
    engine::SimulatedClock clock;
    engine::App app(clock);
    engine::RenderSystem::Install(app, backend);
    app.Scenes().LoadSceneNow(options.scene);
    bool written = true;
    auto writeFrame = [&](long long frame) {
        if (options.pngDir.empty() || !written)
            return;
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05lld.png", frame);
        std::string why;
        written = backend->WriteFramePng(std::filesystem::path(options.pngDir) / name, why);
        if (!written)
            std::fprintf(stderr, "A frame could not be written: %s\n", why.c_str());
    };
    engine::sdl::DesktopLoop loop(
        app, nullptr, {.maxFrames = options.frames, .simulatedClock = &clock, .afterFrame = writeFrame});
    loop.Run();
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    if (auto error = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options)) {
        std::fprintf(stderr, "%s\n%s", error->c_str(), app::Usage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", app::Usage().c_str());
        return 0;
    }
    scenes::RegisterGameScenes();
    if (options.listScenes) {
        std::printf("%s", SceneList().c_str());
        return 0;
    }
    if (options.scene.empty() || !engine::SceneRegistry::Has(options.scene)) {
        std::fprintf(stderr, "%s\nScenes that exist:\n%s",
                     options.scene.empty() ? "No scene given (--scene NAME)."
                                           : ("There is no scene named \"" + options.scene + "\".").c_str(),
                     SceneList().c_str());
        return 2;
    }
    std::unique_ptr<engine::IPreferenceStore> store;
    try {
        store = OpenStore(options);
    } catch (const engine::SettingsError& e) {
        std::fprintf(stderr, "Settings: %s\n", e.what());
        return 2;
    }
    switch (options.mode) {
        case app::RunMode::Headless:
            return RunHeadless(options);
        case app::RunMode::Offscreen:
            return RunOffscreen(options);
        default:
            return RunDesktop(options);
    }
}

/*
 * Runs the program from command line to exit code. It parses the options, registers the scenes,
 * settles which one to start, opens the preference store and then enters one of three run modes.
 * Each mode builds a clock, an app on that clock and a host on that app, installs the services,
 * begins the scene and runs frames. Bad options, an unknown scene or bad settings give exit code
 * 2, while a window, renderer or picture that fails gives 1.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/Options.h"
#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/crypto/Guid.h"
#include "engine/device/SettingsFile.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/sdl/DesktopLoop.h"
#include "engine/sdl/SdlRenderBackend.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/store/MemoryPreferenceStore.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "game/frame/GameConfig.h"
#include "game/frame/SaveManagement.h"
#include "game/scenes/GameScenes.h"

namespace {

// One indented name per line, or a placeholder line when no scene is registered, so that the
// messages built from it never end in an empty list.
std::string SceneList() {
    std::string list;
    for (const auto& name : engine::SceneRegistry::Names())
        list += "  " + name + "\n";
    return list.empty() ? "  (none)\n" : list;
}

// Joins as many fresh GUIDs as it takes, without their dashes, and cuts the result to exactly the
// length asked for.
std::string RandomKeyText(std::size_t length) {
    std::string guid;
    while (guid.size() < length) {
        for (char c : engine::crypto::NewGuid()) {
            if (c != '-')
                guid.push_back(c);
        }
    }
    return guid.substr(0, length);
}

// Reads the settings file and opens the player's store; without a settings file the game runs with
// an empty in-memory store (development scenes only).
std::unique_ptr<engine::IPreferenceStore> OpenStore(const app::Options& options, app::HostPaths& paths) {
    if (options.settingsFile.empty()) {
        // Nothing persists in this store, so a key made for this run alone serves.
        auto store = std::make_unique<engine::MemoryPreferenceStore>();
        SaveManagement::Configure(*store, RandomKeyText(32), RandomKeyText(16));
        return store;
    }
    GameConfig config = GameConfig::FromSettings(engine::SettingsFile::Load(options.settingsFile));
    // The database file is opened inside this folder, so the folder has to exist first.
    std::filesystem::create_directories(config.dataDir);
    std::string error;
    auto store = engine::SqlitePreferenceStore::Open(config.dataDir / "preferences.sqlite", &error);
    if (!store)
        throw engine::SettingsError("the preference store cannot be opened: " + error);
    SaveManagement::Configure(*store, config.saveKeyText, config.saveIvText);
    // Handing the folder back through paths makes the host keep downloads under it, instead of in
    // a temporary folder that goes away with the run.
    paths.dataDir = config.dataDir;
    return store;
}

int RunHeadless(const app::Options& options, const app::HostPaths& paths) {
    engine::SimulatedClock clock;
    engine::App app(clock);
    // Declared after the app so that it is destroyed before it; the host keeps a reference to the
    // app. The other run modes follow the same order.
    app::GameHost host(app, options, paths);
    host.InstallRender(std::make_shared<engine::NullRenderBackend>());
    host.InstallVirtualSound();
    host.InstallNetworkAndContent();
    host.InstallFont();
    host.Begin(options.scene);
    // ParseOptions has replaced a missing count by 60, so the limit here is not negative. A quit
    // request ends the run early.
    for (int i = 0; i < options.frames && !app.QuitRequested(); ++i) {
        // Time moves by a fixed step before each frame, whatever the real speed: 60 frames make
        // one simulated second.
        clock.Advance(1.0 / 60.0);
        app.RunFrame();
    }
    engine::Log::Info("Ran " + std::to_string(app.FrameCount()) + " frames of scene " + options.scene);
    return 0;
}

// A window drawn by the GPU, frames paced by the steady clock until the window closes.
int RunDesktop(const app::Options& options, const app::HostPaths& paths) {
    std::string error;
    auto window = engine::sdl::SdlWindow::Create({}, error);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The renderer is made before the app, so a failure can return while nothing has been
    // installed yet.
    std::shared_ptr<engine::sdl::SdlRenderBackend> backend =
        engine::sdl::SdlRenderBackend::CreateForWindow(window->Handle(), true, error);
    if (!backend) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    engine::SteadyClock clock;
    engine::App app(clock);
    app::GameHost host(app, options, paths);
    host.InstallRender(backend);
    host.InstallSoundCard();
    host.InstallWindowInput(*window);
    host.InstallNetworkAndContent();
    host.InstallFont();
    host.Begin(options.scene);
    // Without --frames the limit is -1, which leaves the closing of the window to end the run.
    engine::sdl::DesktopLoop loop(app, window.get(), {.maxFrames = options.frames, .afterFrame = {}});
    loop.Run();
    return 0;
}

// The reference screen drawn in software on a simulated clock; with --png every frame is written.
int RunOffscreen(const app::Options& options, const app::HostPaths& paths) {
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
    app::GameHost host(app, options, paths);
    host.InstallRender(backend);
    host.InstallVirtualSound();
    host.InstallNetworkAndContent();
    host.InstallFont();
    host.Begin(options.scene);
    // Outlives the loop below, because the callback changes it by reference and the exit code is
    // read from it.
    bool written = true;
    // After the first failed picture it does nothing more: the remaining frames still run, the
    // error is printed once and the exit code becomes 1.
    auto writeFrame = [&](long long frame) {
        if (options.pngDir.empty() || !written)
            return;
        // Large enough for any frame number: 6 characters, up to 20 for the number, 4 for the
        // ending and the closing zero make 31. Frame 7 becomes frame_00007.png.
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
    // Has to come before the scene list, the default scene and the name check, which all depend on
    // the registered scenes.
    scenes::RegisterGameScenes();
    if (options.listScenes) {
        std::printf("%s", SceneList().c_str());
        return 0;
    }
    if (options.scene.empty())
        options.scene = scenes::FirstScene();
    if (!engine::SceneRegistry::Has(options.scene)) {
        std::fprintf(stderr, "There is no scene named \"%s\".\nScenes that exist:\n%s", options.scene.c_str(),
                     SceneList().c_str());
        return 2;
    }
    app::HostPaths paths{options.contentDir, {}};
    // Held here so that it lives until the chosen run has returned; SaveManagement is given the
    // store by reference, not its ownership.
    std::unique_ptr<engine::IPreferenceStore> store;
    try {
        store = OpenStore(options, paths);
    } catch (const engine::SettingsError& e) {
        std::fprintf(stderr, "Settings: %s\n", e.what());
        return 2;
    }
    switch (options.mode) {
        case app::RunMode::Headless:
            return RunHeadless(options, paths);
        case app::RunMode::Offscreen:
            return RunOffscreen(options, paths);
        default:
            return RunDesktop(options, paths);
    }
}

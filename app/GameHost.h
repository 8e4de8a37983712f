#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/core/App.h"
#include "engine/render/RenderBackend.h"

namespace engine::sdl {
class SdlWindow;
}

namespace app {

// Where the program keeps what it writes between runs; empty without a settings file.
struct HostPaths {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
};

// Installs every platform service of one run into the app, the same way for the window, offscreen
// and headless runs; only the back ends differ (a window, a software surface, nothing).
class GameHost {
public:
    GameHost(engine::App& app, const Options& options, HostPaths paths);
    ~GameHost();

    void InstallRender(std::shared_ptr<engine::IRenderBackend> backend);
    // The sound card for a window run; a virtual device paced by the clock otherwise.
    void InstallSoundCard();
    void InstallVirtualSound();
    void InstallWindowInput(engine::sdl::SdlWindow& window);
    void InstallNetworkAndContent();
    void InstallFont();

    // Loads the first scene and runs the start-up hooks.
    void Begin(const std::string& scene);

private:
    struct State;
    engine::App& app_;
    const Options& options_;
    HostPaths paths_;
    std::unique_ptr<State> state_;
};

}  // namespace app

/*
 * Fills an engine app with the services one run needs: drawing, sound, input, HTTP, downloaded
 * content and a font. Each install step builds a back end and hands it to the engine, while the
 * host keeps what must live as long as the run, namely the window input and a temporary download
 * folder. The caller picks the steps that suit its run mode and then calls Begin, which loads the
 * first scene with those services in place.
 */
#include "app/GameHost.h"

#include <stdlib.h>

#include <system_error>

#include "engine/audio/AudioService.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/VirtualAudioDevice.h"
#include "engine/content/ContentService.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/net/CurlHttpClient.h"
#include "engine/net/HttpService.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdl/SdlAudioDevice.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlTtfFont.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/ui/UISystem.h"
#include "game/frame/StartupHooks.h"

namespace app {

struct GameHost::State {
    std::unique_ptr<engine::sdl::SdlInput> input;
    // A development run's own download folder, removed when the run ends; runs side by side never share it.
    std::filesystem::path scratchCache;

    // The overload taking an error code is used because a destructor must not throw; a folder that
    // cannot be removed is simply left behind.
    ~State() {
        std::error_code ignored;
        if (!scratchCache.empty())
            std::filesystem::remove_all(scratchCache, ignored);
    }
};

namespace {

// Empty when no folder can be made.
std::filesystem::path MakeScratchFolder() {
    // mkdtemp needs the name to end in six X characters and overwrites them in place, so the
    // string must be writable and afterwards holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-cache-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

}  // namespace

// The app and the options are kept by reference, so both must outlive the host; the paths are the
// host's own.
GameHost::GameHost(engine::App& app, const Options& options, HostPaths paths)
    : app_(app), options_(options), paths_(std::move(paths)), state_(std::make_unique<State>()) {}

// Defined here because the unique_ptr can only delete State where that type is complete.
GameHost::~GameHost() = default;

void GameHost::InstallRender(std::shared_ptr<engine::IRenderBackend> backend) {
    // The screen follows the back end's output size until a window sets it.
    engine::RenderSystem::Install(app_, std::move(backend));
}

void GameHost::InstallSoundCard() {
    auto mixer = std::make_unique<engine::audio::Mixer>(app_.Clock());
    std::string error;
    auto device = engine::sdl::SdlAudioDevice::Open(*mixer, {}, &error);
    if (!device) {
        engine::Log::Warning("No sound card (" + error + "); playing silently");
        // The virtual path builds a mixer of its own; the one made above is dropped on return.
        InstallVirtualSound();
        return;
    }
    device->SetPaused(false);
    // Moving the pointers hands over ownership but leaves the mixer at the same address, so what
    // the device was given still refers to it.
    engine::audio::InstallAudio(app_, std::move(mixer), std::move(device));
}

void GameHost::InstallVirtualSound() {
    auto mixer = std::make_unique<engine::audio::Mixer>(app_.Clock());
    auto device = std::make_unique<engine::audio::VirtualAudioDevice>(*mixer, app_.Clock());
    engine::audio::InstallHeadlessAudio(app_, std::move(mixer), std::move(device));
}

void GameHost::InstallWindowInput(engine::sdl::SdlWindow& window) {
    // Also keeps the screen size and pixel scale in step with the window.
    state_->input = std::make_unique<engine::sdl::SdlInput>(engine::InputSystem::Current());
    state_->input->Attach(window);
    engine::sdl::SdlInput* input = state_->input.get();
    // The hook holds a bare pointer into state_, so no frame may run after the host is destroyed.
    app_.AddPhaseHook(engine::FramePhase::EndOfFrame, [input] { input->SyncTextInput(); });
}

void GameHost::InstallNetworkAndContent() {
    auto http = std::make_shared<engine::net::CurlHttpClient>();
    engine::net::InstallHttpClient(app_, http);
    engine::content::ContentServiceOptions content;
    content.packFolder = paths_.contentDir;
    // Without a data folder (development runs) downloads go nowhere lasting.
    if (paths_.dataDir.empty()) {
        state_->scratchCache = MakeScratchFolder();
        // If no unique folder could be made, a fixed name is used; scratchCache then stays empty,
        // so the destructor leaves that folder in place.
        content.cacheFolder = state_->scratchCache.empty()
                                  ? std::filesystem::temp_directory_path() / "quorvel-cache"
                                  : state_->scratchCache;
    } else {
        content.cacheFolder = paths_.dataDir / "content-cache";
    }
    // The content service and the app's HTTP service share this one client.
    auto service = std::make_shared<engine::content::ContentService>(content, http);
    engine::content::InstallContentService(app_, service);
}

void GameHost::InstallFont() {
    auto font = engine::sdl::SdlTtfFont::OpenNotoSansCjkTc();
    if (!font) {
        engine::Log::Warning("Noto Sans CJK was not found; text uses the plain fallback font");
        return;
    }
    engine::ui::UISystem::Current().SetDefaultFont(std::shared_ptr<engine::ui::IFont>(std::move(font)));
}

void GameHost::Begin(const std::string& scene) {
    app_.Scenes().LoadSceneNow(scene);
    RunStartupHooks();
}

}  // namespace app

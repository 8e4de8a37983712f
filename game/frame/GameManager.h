#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/frame/DynamicResolution.h"
#include "game/frame/SceneManager.h"
#include "game/online/ServerHooks.h"

namespace engine {
class Camera;
}
class AssetManager;
class LevelControl;
class InLevelControl;
class BackgroundParticleControl;
class MainMenuControl;

// The root of the running game, placed in the start-up scene. It keeps its object alive as a kept
// object of its own scene switcher (so a log-out destroys it), turns focus changes into the server's
// log-out and log-back, and hosts the tasks that must outlive the screen that started them.
class GameManager : public engine::Component {
public:
    // The current game manager; a later one replaces it. Empty once it is destroyed.
    static engine::Ref<GameManager> Instance;
    // Set by the account component when it is first created.
    static engine::Ref<AccountSession> AccountInstance;

    // Scene fields.
    engine::Ref<Quorvel::SceneManager> sceneManager;
    engine::Ref<AssetManager> assetManager;
    engine::Ref<LevelControl> levelControl;
    engine::Ref<InLevelControl> inLevelControl;
    engine::Ref<engine::Camera> mainCamera;
    // Set by the main menu when it starts.
    engine::Ref<BackgroundParticleControl> mainParticle;
    engine::Ref<DynamicResolution> dynamicResolution;
    // Set by the main menu when it starts.
    engine::Ref<MainMenuControl> mainMenuControl;

    // True after a focus loss logged the player out, until focus returns.
    bool TempLogout() const { return tempLogout_; }

protected:
    void Awake() override;
    void OnApplicationFocus(bool focused) override;

private:
    bool tempLogout_ = false;
};

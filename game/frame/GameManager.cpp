/*
 * Publishes the running game manager and tells the server when the player leaves and returns. A
 * focus loss with a known user logs out and sets a flag; the next focus gain logs back when that
 * flag is set.
 */
#include "game/frame/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"

engine::Ref<GameManager> GameManager::Instance;
engine::Ref<AccountSession> GameManager::AccountInstance;

namespace {
engine::StaticReset reset_([] {
    GameManager::Instance.Reset();
    GameManager::AccountInstance.Reset();
});
}  // namespace

void GameManager::Awake() {
    Instance = this;
    if (sceneManager) {
        sceneManager->DontDestroyOnLoadScene(&GetGameObject());
    } else {
        engine::Log::Error("GameManager has no scene switcher; it will not survive a scene switch");
    }
}

void GameManager::OnApplicationFocus(bool focused) {
    IServerHooks& server = ServerHooks::Get();
    if (!focused) {
        std::string userId = AccountInstance ? AccountInstance->CurrentUserId() : std::string();
        if (!userId.empty()) {
            tempLogout_ = true;
            server.Logout(userId);
        }
        // Runs on every focus loss, whether or not a user was logged out.
        server.FetchBalance();
    } else if (tempLogout_) {
        tempLogout_ = false;
        server.LogBack();
    }
}

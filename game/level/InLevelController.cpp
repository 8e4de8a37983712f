/*
 * Ties a mode controller's lifetime to the contract: Awake registers its object with the scene
 * switcher and binds the slots, and OnDestroy releases them. Both reach the contract through the
 * game manager.
 */
#include "game/level/InLevelController.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/frame/GameManager.h"
#include "game/frame/SceneManager.h"
#include "game/level/InLevelControl.h"

void InLevelController::SetInsideLevelParams(InsideLevelParams newLevelParams) {
    LevelParams = std::move(newLevelParams);
}

void InLevelController::Awake() {
    GameManager* manager = GameManager::Instance.Get();
    if (!manager) {
        engine::Log::Error("A mode controller was created without a game manager; no level can reach it");
        return;
    }
    // The two steps are independent: without a scene switcher the controller is still bound to the
    // contract below.
    if (manager->sceneManager)
        manager->sceneManager->DontDestroyOnLoadScene(&GetGameObject());
    else
        engine::Log::Error(
            "The game manager has no scene switcher; the mode controller will not survive a switch");
    if (InLevelControl* control = manager->inLevelControl.Get())
        control->Bind(*this);
    else
        engine::Log::Error("The game manager has no InLevelControl; the mode controller is not bound");
}

void InLevelController::OnDestroy() {
    // Current() gives null once the game manager is gone, so destruction order does not matter
    // here.
    if (InLevelControl* control = InLevelControl::Current())
        control->Release(*this);
}

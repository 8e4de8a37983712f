/*
 * Keeps an object across scene loads, preferring the game manager's scene switcher and falling
 * back to the engine; null is ignored.
 */
#include "game/ui/KeepAlive.h"

#include "game/frame/GameManager.h"

void KeepAcrossScenes(engine::GameObject* object) {
    if (!object)
        return;
    if (GameManager::Instance && GameManager::Instance->sceneManager)
        GameManager::Instance->sceneManager->DontDestroyOnLoadScene(object);
    else
        engine::GameObject::DontDestroyOnLoad(object);
}

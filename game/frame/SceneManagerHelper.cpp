/*
 * Passes scene requests, event registrations and kept objects on to the switcher of the running
 * game manager. The switcher is looked up anew on each call, so no pointer to it is held between
 * calls. Without one, a call logs a warning and has no other effect.
 */
#include "game/frame/SceneManagerHelper.h"

#include "engine/core/Log.h"
#include "game/frame/GameManager.h"

namespace {
Quorvel::SceneManager* Switcher() {
    // Either the manager or its switcher can be absent, and both cases come out as null.
    Quorvel::SceneManager* switcher =
        GameManager::Instance ? GameManager::Instance->sceneManager.Get() : nullptr;
    if (!switcher)
        engine::Log::Warning("SceneManagerHelper: no game manager with a scene switcher is running");
    return switcher;
}
}  // namespace

void SceneManagerHelper::DontDestroyBeforeCutIn(engine::GameObject* object) {
    if (auto* s = Switcher())
        s->DontDestroyBeforeCutIn(object);
}

void SceneManagerHelper::DontDestroyOnLoadScene(engine::GameObject* object) {
    if (auto* s = Switcher())
        s->DontDestroyOnLoadScene(object);
}

void SceneManagerHelper::ClearDontDestroyOnLoadObject() {
    if (auto* s = Switcher())
        s->ClearDontDestroyOnLoadObject();
}

void SceneManagerHelper::StartNextScene(const std::string& info) {
    if (auto* s = Switcher())
        s->StartNextScene(info);
}

// No wait condition is passed on, so only the load and transTime hold the switch back.
void SceneManagerHelper::StartNextScene(const std::string& nextScene, float transTime) {
    if (auto* s = Switcher())
        s->StartNextScene(nextScene, transTime);
}

void SceneManagerHelper::PreparedNextScene(const std::string& sceneName) {
    if (auto* s = Switcher())
        s->PreparedNextScene(sceneName);
}

void SceneManagerHelper::SetLoadOverEvent(EventTrigger* trigger) {
    if (auto* s = Switcher())
        s->SetLoadOverEvent(trigger);
}

void SceneManagerHelper::SetLoadOverBoundEvent(engine::Event<> event) {
    // Without a switcher the event is dropped with the parameter and is never invoked.
    if (auto* s = Switcher())
        s->SetLoadOverBoundEvent(std::move(event));
}

void SceneManagerHelper::StartNextScenePrepared(float transTime) {
    if (auto* s = Switcher())
        s->StartNextScenePrepared(transTime);
}

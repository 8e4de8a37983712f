#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/ui/EventTrigger.h"

// Lets scene events reach the game manager's scene switcher. Without a game manager each call logs
// a warning and does nothing.
class SceneManagerHelper : public engine::Component {
public:
    void DontDestroyBeforeCutIn(engine::GameObject* object);
    void DontDestroyOnLoadScene(engine::GameObject* object);
    void ClearDontDestroyOnLoadObject();
    void StartNextScene(const std::string& info);
    void StartNextScene(const std::string& nextScene, float transTime);
    void PreparedNextScene(const std::string& sceneName);
    void SetLoadOverEvent(EventTrigger* trigger);
    void SetLoadOverBoundEvent(engine::Event<> event);
    void StartNextScenePrepared(float transTime);
};

/*
 * Turns messages into calls on the engine's scene manager. Send checks the command, then that a
 * scene part is present, and lets SceneName resolve that part before it loads or unloads. The
 * recorded scene is the only state kept between messages: "recordScene" must come before
 * "unloadCurrentScene", which otherwise only warns.
 */
#include "game/nodeweave/NWSceneManager.h"

#include <optional>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/frame/SaveValueText.h"
#include "game/nodeweave/NWMessage.h"

std::optional<std::string> NWSceneManager::SceneName(const std::string& part) {
    // An integer is always taken as a build index, so a scene whose name is just a number can't be
    // reached by that name.
    auto index = ParseInt(part);
    if (!index)
        return part;
    auto name = engine::SceneRegistry::BuildListName(*index);
    if (!name)
        engine::Log::Error("No scene at build index " + std::to_string(*index) + ".");
    return name;
}

void NWSceneManager::Send(const std::string& message) {
    auto parts = NWSplitMessage(message);
    const std::string& command = parts[0];
    auto& scenes = engine::App::Current().Scenes();
    if (command == "recordScene") {
        engine::Scene& active = scenes.ActiveScene();
        // The handle tells this load apart from later ones of the same name; the name is kept for
        // the unload call and the warning.
        scene = {active.Handle(), active.Name()};
        return;
    }
    if (command == "unloadCurrentScene") {
        UnloadRecorded(message);
        return;
    }
    if (command != "loadScene" && command != "loadSceneAsync" && command != "unloadScene") {
        NWWarnUnexpected(message, NWUnexpected::FirstPart);
        return;
    }
    if (parts.size() < 2) {
        NWWarnUnexpected(message, NWUnexpected::LaterPart);
        return;
    }
    auto name = SceneName(parts[1]);
    if (!name)
        return;
    // The check above lets only three commands through, so the last branch can only be
    // "unloadScene".
    if (command == "loadScene")
        scenes.LoadScene(*name, engine::LoadSceneMode::Single);
    else if (command == "loadSceneAsync")
        scenes.LoadSceneAsync(*name, engine::LoadSceneMode::Additive);
    else
        scenes.UnloadSceneAsync(*name);
}

void NWSceneManager::UnloadRecorded(const std::string& message) {
    if (!scene.IsValid()) {
        NWWarnUnexpected(message, NWUnexpected::LaterPart);
        return;
    }
    // The recorded scene may be gone already; a new load of the same name is another scene.
    auto& scenes = engine::App::Current().Scenes();
    bool loaded = false;
    for (engine::Scene* s : scenes.LoadedScenes())
        loaded = loaded || s->Handle() == scene.handle;
    if (!loaded) {
        engine::Log::Warning("NWSceneManager: the recorded scene `" + scene.name + "` is no longer loaded.");
        return;
    }
    scenes.UnloadSceneAsync(scene.name);
}

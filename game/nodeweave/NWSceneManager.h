#pragma once

#include <optional>
#include <string>

#include "game/nodeweave/NWComponent.h"

// Drives the engine's scene loading from scene data (not the game's scene switcher). Send
// "loadScene.<scene>" (replaces every loaded scene, at the end of the frame),
// "loadSceneAsync.<scene>" (in addition), "recordScene" (remembers the active scene),
// "unloadScene.<scene>" and "unloadCurrentScene" (the remembered one). A scene part that reads as a
// decimal integer is a build index, anything else a scene name.
class NWSceneManager : public NWComponent {
public:
    // The scene "recordScene" remembered; handle 0 until then.
    struct SceneHandle {
        int handle = 0;
        std::string name;
        bool IsValid() const { return handle != 0; }
    };
    SceneHandle scene;

    void Send(const std::string& message) override;

private:
    // The name behind a scene part, or nothing (with an error) for a build index off the list.
    static std::optional<std::string> SceneName(const std::string& part);
    void UnloadRecorded(const std::string& message);
};

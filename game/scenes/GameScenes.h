#pragma once

namespace scenes {

// Registers the builder of every scene and object template of the game.
void RegisterGameScenes();

}  // namespace scenes

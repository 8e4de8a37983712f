#pragma once

namespace scenes {

// Registers the builder of every scene and object template of the game.
void RegisterGameScenes();

// The scene the program opens when none is named.
const char* FirstScene();

}  // namespace scenes

#include "game/scenes/GameScenes.h"

namespace scenes {

void RegisterGameScenes() {}

}  // namespace scenes

#include "game/scenes/GameScenes.h"

#include "game/scenes/UiGallery.h"

namespace scenes {

void RegisterGameScenes() {
    RegisterUiGallery();
}

}  // namespace scenes

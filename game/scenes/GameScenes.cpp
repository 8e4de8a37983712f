#include "game/scenes/GameScenes.h"

#include "game/scenes/UiGallery.h"
#include "game/scenes/WindowTemplates.h"

namespace scenes {

void RegisterGameScenes() {
    RegisterUiGallery();
    RegisterWindowTemplates();
}

// The game's own start-up scene does not exist yet; the gallery is what there is to see.
const char* FirstScene() {
    return kUiGalleryScene;
}

}  // namespace scenes

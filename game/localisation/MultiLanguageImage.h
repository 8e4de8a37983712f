#pragma once

#include <vector>

#include "engine/device/SystemLanguage.h"
#include "engine/render/Sprite.h"
#include "game/ui/ConditionalComponent.h"

// Shows on its object's UI image the sprite of the game's language, else a rollback sprite; with
// neither the image is disabled.
class MultiLanguageImage : public ConditionalComponent {
public:
    struct SpriteFile {
        engine::SystemLanguage language = engine::SystemLanguage::Unknown;
        bool isRollbackImage = false;
        Condition isRollbackImageCondition;
        engine::SpritePtr image;
    };

    // Scene field.
    std::vector<Resource<SpriteFile>> spriteFiles;

protected:
    void Start() override;
};

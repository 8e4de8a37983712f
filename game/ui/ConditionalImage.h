#pragma once

#include <vector>

#include "engine/render/Sprite.h"
#include "game/ui/ConditionalComponent.h"

// A sprite that differs by build variant, shown by the image on the same object.
class ConditionalImage : public ConditionalComponent {
public:
    // Scene field.
    std::vector<Resource<engine::SpritePtr>> resources;

protected:
    // Sets the image's sprite to the first matching one; disables the image when none matches.
    void Start() override;
};

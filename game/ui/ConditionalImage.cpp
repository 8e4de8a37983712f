/*
 * At Start, gives the image on the same object the sprite that GetResource picks for this build.
 */
#include "game/ui/ConditionalImage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/ui/ConditionalExtensions.h"

void ConditionalImage::Start() {
    auto* image = GetGameObject().GetComponent<engine::ui::Image>();
    if (!image) {
        engine::Log::Warning("ConditionalImage without an image on its object");
        return;
    }
    // This tests whether a resource matched, not whether its sprite is set.
    if (const engine::SpritePtr* sprite = ConditionalExtensions::GetResource(resources))
        image->SetSprite(*sprite);
    else
        image->SetEnabled(false);
}

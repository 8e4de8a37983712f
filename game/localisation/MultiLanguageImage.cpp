/*
 * Chooses the sprite once, when the component starts, by handing ChooseLanguageFile small readers
 * for its file fields; an object without an Image is left alone.
 */
#include "game/localisation/MultiLanguageImage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/localisation/LanguageChoice.h"

void MultiLanguageImage::Start() {
    auto* image = GetGameObject().GetComponent<engine::ui::Image>();
    if (!image)
        return;
    const auto chosen = ChooseLanguageFile(
        spriteFiles, [](const SpriteFile& f) { return f.language; },
        [](const SpriteFile& f) { return f.isRollbackImage; },
        [](const SpriteFile& f) { return f.isRollbackImageCondition; });
    if (chosen)
        image->SetSprite(chosen->image);
    else
        image->SetEnabled(false);
}

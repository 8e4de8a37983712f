/*
 * Looks the key up a single time, in Start, preferring the linked text over the plain widget; a
 * locale table reloaded later is not read again from here.
 */
#include "game/localisation/MultiLanguageTextLoader.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/localisation/MultiLanguageService.h"
#include "game/ui/LinkedText.h"

void MultiLanguageTextLoader::Start() {
    engine::GameObject& object = GetGameObject();
    if (auto* linked = object.GetComponent<LinkedText>())
        linked->SetText(MultiLanguageService::GetLocaleText(key));
    else if (auto* text = object.GetComponent<engine::ui::Text>())
        text->SetText(MultiLanguageService::GetLocaleText(key));
    engine::GameObject::Destroy(this);
}

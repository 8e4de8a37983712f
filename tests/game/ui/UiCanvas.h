#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

// A bare screen canvas for UI components under test.
inline engine::GameObject* MakeTestCanvas() {
    auto* go = engine::GameObject::Create<engine::ui::RectTransform>("Canvas");
    go->AddComponent<engine::ui::Canvas>();
    return go;
}

}  // namespace uitest

/*
 * Builds the scene the adapter tests share: a canvas with one object for the rectangle, transform,
 * text and scene adapters, and a child each for the box and the circle. The members create the
 * shared object in their declared order, and the constructor then adds the canvas component and
 * the two shapes. Tests send messages through an adapter and read the result from the widget
 * beside it. The pointers are plain and the rig deletes nothing.
 */
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/BoxShape.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CircleShape.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/nodeweave/NWRectTransform.h"
#include "game/nodeweave/NWSceneManager.h"
#include "game/nodeweave/NWShapeBox.h"
#include "game/nodeweave/NWShapeCircle.h"
#include "game/nodeweave/NWText.h"
#include "game/nodeweave/NWTransform.h"

namespace nwtest {

// One UI object under a canvas carrying every widget the adapters drive, and every adapter.
struct AdapterRig {
    engine::GameObject* canvas = engine::GameObject::Create<engine::ui::RectTransform>("Canvas");
    engine::GameObject* object = engine::GameObject::Create<engine::ui::RectTransform>("widget", canvas);
    // The cast holds because the object was created with a RectTransform as its transform.
    engine::ui::RectTransform* rect = static_cast<engine::ui::RectTransform*>(&object->GetTransform());
    engine::ui::Text* text = object->AddComponent<engine::ui::Text>();
    // Null until the constructor body runs, because the shape needs an object that is created
    // there.
    engine::ui::BoxShape* box = nullptr;
    engine::ui::CircleShape* circle = nullptr;
    NWRectTransform* nwRect = object->AddComponent<NWRectTransform>();
    NWTransform* nwTransform = object->AddComponent<NWTransform>();
    NWText* nwText = object->AddComponent<NWText>();
    NWShapeBox* nwBox = nullptr;
    NWShapeCircle* nwCircle = nullptr;
    NWSceneManager* nwScenes = object->AddComponent<NWSceneManager>();

    AdapterRig() {
        canvas->AddComponent<engine::ui::Canvas>();
        // A graphic per object: the box and the circle sit on children of their own.
        auto* boxObject = engine::GameObject::Create<engine::ui::RectTransform>("box", canvas);
        // The shape is added before its adapter, so the adapter has its widget from the start.
        box = boxObject->AddComponent<engine::ui::BoxShape>();
        nwBox = boxObject->AddComponent<NWShapeBox>();
        auto* circleObject = engine::GameObject::Create<engine::ui::RectTransform>("circle", canvas);
        circle = circleObject->AddComponent<engine::ui::CircleShape>();
        nwCircle = circleObject->AddComponent<NWShapeCircle>();
    }

    NWComponent* Adapter(const std::string& name) const {
        if (name == "rect")
            return nwRect;
        if (name == "transform")
            return nwTransform;
        if (name == "text")
            return nwText;
        if (name == "box")
            return nwBox;
        if (name == "circle")
            return nwCircle;
        // Any other name ends here, "scenes" as well as a misspelt one, so the result is never
        // null.
        return nwScenes;
    }
};

}  // namespace nwtest

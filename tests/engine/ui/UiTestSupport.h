#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/device/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

// A screen-space canvas at 1:1 scale on a screen of the given size.
inline GameObject* MakeCanvas(int sortingOrder = 0) {
    GameObject* go = GameObject::Create<RectTransform>("Canvas");
    auto* canvas = go->AddComponent<Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    go->AddComponent<GraphicRaycaster>();
    return go;
}

inline RectTransform* Rt(GameObject* go) {
    return static_cast<RectTransform*>(&go->GetTransform());
}

// A child rectangle with the given anchors, pivot, size and position.
inline GameObject* MakeRect(GameObject* parent, const std::string& name, Vec2 size,
                            Vec2 anchoredPosition = {}, Vec2 anchorMin = {0.5f, 0.5f},
                            Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create<RectTransform>(name, parent);
    RectTransform* rt = Rt(go);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchoredPosition);
    return go;
}

inline void ExpectNear(Vec3 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

}  // namespace uitest

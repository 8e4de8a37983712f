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

#include "engine/input/InputInjector.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace uitest {

// A plain white rectangle that catches ray casts.
inline GameObject* MakeGraphic(GameObject* parent, const std::string& name, Vec2 size,
                               Vec2 anchoredPosition = {}, Vec2 anchorMin = {0.5f, 0.5f},
                               Vec2 anchorMax = {0.5f, 0.5f}) {
    GameObject* go = MakeRect(parent, name, size, anchoredPosition, anchorMin, anchorMax);
    go->AddComponent<Graphic>();
    return go;
}

// A runner with a 1080 x 1920 screen, an event system and one canvas at 1:1 scale: canvas units are
// screen pixels and the canvas centre is the screen centre (540, 960).
class UiFixture : public ::testing::Test {
protected:
    HeadlessRunner runner;
    InputInjector input;
    GameObject* eventSystemObject = GameObject::Create("EventSystem");
    EventSystem* events = eventSystemObject->AddComponent<EventSystem>();
    GameObject* canvas = MakeCanvas();

    static constexpr Vec2 kCentre{540, 960};

    void Tap(Vec2 at, int finger = 0) {
        input.Down(finger, at);
        runner.Step();
        input.Up(finger, at);
        runner.Step();
    }
    // Presses, moves in equal steps one frame each, and lifts.
    void Drag(Vec2 from, Vec2 to, int steps, bool release = true, int finger = 0) {
        input.Down(finger, from);
        runner.Step();
        for (int i = 1; i <= steps; ++i) {
            input.Move(finger, Vec2::Lerp(from, to, static_cast<float>(i) / steps));
            runner.Step();
        }
        if (release) {
            input.Up(finger, to);
            runner.Step();
        }
    }
};

}  // namespace uitest

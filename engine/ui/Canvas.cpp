/*
 * Decides where a canvas draws and fits root canvases to the screen. Relations between canvases
 * are found by walking the transform parents on each call and are not cached, so a change of
 * hierarchy or of enabled state takes effect at the next query. Sorting layer and order come from
 * the nearest sorting canvas, while render mode, camera and plane distance come from the root.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

Canvas* Canvas::ParentCanvas() const {
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        for (auto& c : t->GetGameObject().Components()) {
            auto* canvas = dynamic_cast<Canvas*>(c.get());
            // A disabled canvas is passed over, so a canvas below it can count as nested in one
            // further up, or as a root.
            if (canvas && canvas->IsActiveAndEnabled())
                return canvas;
        }
    }
    return nullptr;
}

Canvas* Canvas::RootCanvas() {
    Canvas* c = this;
    while (Canvas* parent = c->ParentCanvas())
        c = parent;
    return c;
}

Canvas* Canvas::SortingCanvas() {
    Canvas* c = this;
    // ParentCanvas cannot be null here: a canvas without a parent is a root, and a root is a
    // sorting root.
    while (!c->IsSortingRoot())
        c = c->ParentCanvas();
    return c;
}

float Canvas::ScaleFactor() const {
    Canvas* parent = ParentCanvas();
    return parent ? parent->ScaleFactor() : scaleFactor_;
}

void Canvas::SetScaleFactor(float factor) {
    // Zero, negative and NaN factors become 1, since FitToScreen divides by the factor.
    scaleFactor_ = factor > 0 ? factor : 1;
    if (IsActiveAndEnabled() && IsRootCanvas())
        FitToScreen();
}

DrawOrder Canvas::Order(const DrawContext* context) {
    Canvas* root = RootCanvas();
    Canvas* sorting = SortingCanvas();
    DrawOrder order{DrawOrder::kOverlayStage, sorting->sortingLayer_, sorting->sortingOrder_, 0};
    Camera* camera = root->renderMode_ == RenderMode::ScreenSpaceCamera ? root->worldCamera_.Get() : nullptr;
    if (!camera)
        return order;
    // A stage of -1 means that the camera is not drawing, and the order then stays on the overlay
    // stage.
    int stage = -1;
    if (context) {
        if (const CameraView* view = context->Find(camera))
            stage = view->stage;
    } else {
        auto cameras = Camera::AllCameras();
        auto it = std::find(cameras.begin(), cameras.end(), camera);
        // Cameras beyond the last camera stage share that stage.
        if (it != cameras.end())
            stage = std::min(static_cast<int>(it - cameras.begin()), DrawOrder::kLastCameraStage);
    }
    if (stage >= 0) {
        order.stage = stage;
        order.tail = DrawOrder::TailForDistance(root->planeDistance_);
    }
    return order;
}

std::int64_t Canvas::SortKey() {
    DrawOrder order = Order();
    // Without the tail, plane distance does not affect the rank.
    order.tail = 0;
    return order.Key();
}

void Canvas::FitToScreen() {
    auto* rt = GetRectTransform();
    if (!rt || !IsRootCanvas())
        return;
    float s = scaleFactor_;
    float w = static_cast<float>(Screen::Width());
    float h = static_cast<float>(Screen::Height());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    // At 1920x1080 with factor 2 the rectangle is 960x540 units, scaled by 2 and centred on pixel
    // (960, 540), so it covers the screen exactly.
    rt->SetSizeDelta({w / s, h / s});
    if (rt->LocalScale() != Vec3{s, s, 1})
        rt->SetLocalScale({s, s, 1});
    Vec3 centre{w * 0.5f, h * 0.5f, 0};
    if (rt->Position() != centre)
        rt->SetPosition(centre);
}

void Canvas::OnEnable() {
    enableSequence_ = UISystem::Current().RegisterCanvas(this);
    FitToScreen();
}

void Canvas::OnDisable() {
    UISystem::Current().UnregisterCanvas(this);
}

}  // namespace engine::ui

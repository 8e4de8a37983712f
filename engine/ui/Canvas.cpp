#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

Canvas* Canvas::ParentCanvas() const {
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        for (auto& c : t->GetGameObject().Components()) {
            auto* canvas = dynamic_cast<Canvas*>(c.get());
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
    while (!c->IsSortingRoot())
        c = c->ParentCanvas();
    return c;
}

float Canvas::ScaleFactor() const {
    Canvas* parent = ParentCanvas();
    return parent ? parent->ScaleFactor() : scaleFactor_;
}

void Canvas::SetScaleFactor(float factor) {
    scaleFactor_ = factor > 0 ? factor : 1;
    if (IsActiveAndEnabled() && IsRootCanvas())
        FitToScreen();
}

std::int64_t Canvas::SortKey() {
    Canvas* root = RootCanvas();
    // Overlays draw after every camera; camera canvases draw in their camera's band.
    std::int64_t band = root->renderMode_ == RenderMode::ScreenSpaceOverlay
                            ? (std::int64_t{1} << 40)
                            : (static_cast<std::int64_t>(root->cameraDepth_) << 24);
    return band + SortingCanvas()->sortingOrder_;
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

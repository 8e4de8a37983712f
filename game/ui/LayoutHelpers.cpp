/*
 * Fits UI to the screen or to another rectangle. The canvas camera and the safe-area shift are
 * applied once, in Awake and Start, while the other components poll in Update. Of these,
 * CanvasScaleControl, RelativeAlign and UIScaleControl remember the last size or ratio and return
 * early while it holds; ChildSizeFitter writes its size every frame.
 */
#include "game/ui/LayoutHelpers.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "game/frame/GameManager.h"

using engine::Screen;
using engine::Vec2;
using engine::ui::RectTransform;

void CanvasCameraSetter::Awake() {
    if (canvas && GameManager::Instance)
        canvas->SetWorldCamera(GameManager::Instance->mainCamera.Get());
}

void CanvasScaleControl::Update() {
    auto w = static_cast<float>(Screen::Width());
    auto h = static_cast<float>(Screen::Height());
    if (w == screenWidth_ && h == screenHeight_)
        return;
    screenWidth_ = w;
    screenHeight_ = h;
    if (!canvasScaler)
        return;
    // Compared as the single-precision ratio, just above 16:9.
    float ratio = h / w;
    // A 1080 x 1920 screen gives about 1.7777778 and keeps 0.5; 1080 x 2400 gives about 2.22 and
    // matches the width alone.
    canvasScaler->SetMatchWidthOrHeight(static_cast<double>(ratio) > 1.7777787910232543 ? 0.0f : 0.5f);
}

void ChildSizeFitter::Start() {
    if (!matchWidth && !matchHeight) {
        engine::GameObject::Destroy(this);
        return;
    }
    rectTransform_ = dynamic_cast<RectTransform*>(&GetTransform());
}

void ChildSizeFitter::Update() {
    if (!rectTransform_ || !target)
        return;
    Vec2 own = rectTransform_->SizeDelta();
    Vec2 other = target->SizeDelta();
    rectTransform_->SetSizeDelta({matchWidth ? other.x : own.x, matchHeight ? other.y : own.y});
}

void RelativeAlign::Start() {
    rectTransform_ = dynamic_cast<RectTransform*>(&GetTransform());
}

void RelativeAlign::Update() {
    if (!rectTransform_ || !target)
        return;
    Vec2 size = target->Size();
    Vec2 d = size - targetSize_;
    if (d.x * d.x + d.y * d.y < 0.0000000001f)
        return;
    targetSize_ = size;
    RectTransform& own = *rectTransform_;
    Vec2 pos = own.AnchoredPosition();
    // Only an axis whose two anchors coincide is placed; a stretched axis keeps its position. With
    // target width 200, pivot 1, anchor 0.5 and offset 10, x becomes 200 * 0.5 + 10 = 110.
    if (own.AnchorMin().x == own.AnchorMax().x) {
        pos.x = targetSize_.x * (own.Pivot().x - own.AnchorMin().x) + offset.x;
    }
    if (own.AnchorMin().y == own.AnchorMax().y) {
        pos.y = targetSize_.y * (own.Pivot().y - own.AnchorMin().y) + offset.y;
    }
    own.SetAnchoredPosition(pos);
}

float SafeAreaHelper::Size() {
    engine::ScreenRect safe = Screen::SafeArea();
    // A positive y is returned as it is. With y at 0, a screen height of 2400 and a safe height of
    // 2300 give 100.
    if (safe.y > 0)
        return safe.y;
    return static_cast<float>(Screen::Height()) - safe.height;
}

void SafeAreaHelper::Start() {
    if (Screen::SafeArea().height == static_cast<float>(Screen::Height()))
        return;
    auto* rect = dynamic_cast<RectTransform*>(&GetTransform());
    if (!rect)
        return;
    float a = Size();
    Vec2 pos = rect->AnchoredPosition();
    if (!shrink) {
        rect->SetAnchoredPosition({pos.x, pos.y - a});
        return;
    }
    // Moving by the pivot's share while losing the full height keeps the lower edge in place: with
    // a = 100 and pivot 0.5 the position drops by 50 and the height by 100, so only the upper edge
    // comes down.
    rect->SetAnchoredPosition({pos.x, pos.y - a * rect->Pivot().y});
    Vec2 size = rect->SizeDelta();
    rect->SetSizeDelta({size.x, size.y - a});
}

void UIScaleControl::Update() {
    auto w = static_cast<float>(Screen::Width());
    auto h = static_cast<float>(Screen::Height());
    if (h <= 0 || !rectTransform)
        return;
    float r = w / h;
    if (std::fabs(lastRatio_ - r) < 0.0001f)
        return;
    lastRatio_ = r;
    engine::Transform* parent = rectTransform->Parent();
    float p = parent ? parent->LossyScale().x : 1.0f;
    if (p == 0 || targetSize.x == 0 || targetSize.y == 0)
        return;
    float t = targetSize.x / targetSize.y;
    // Dividing by the parent's world scale p cancels it, so the parent does not scale the result a
    // second time.
    auto byWidth = [&] { return engine::Vec3{w / targetSize.x / p, w / targetSize.x / p, 1 / p}; };
    auto byHeight = [&] { return engine::Vec3{h / targetSize.y / p, h / targetSize.y / p, 1 / p}; };
    Vec2 size = rectTransform->SizeDelta();
    switch (scaleType) {
        // Expand takes the larger of the two factors and covers the screen; Shrink takes the
        // smaller and fits inside it. For a 1080 x 1920 target on a 1080 x 2400 screen these are
        // 2400 / 1920 = 1.25 and 1080 / 1080 = 1, before the division by p.
        case ScaleType::Expand:
            rectTransform->SetLocalScale(r > t ? byWidth() : byHeight());
            break;
        case ScaleType::Shrink:
            rectTransform->SetLocalScale(r > t ? byHeight() : byWidth());
            break;
        case ScaleType::FixedWidth:
            // A stretched rectangle can have no size of its own; scaling by it would divide by zero.
            if (size.x != 0) {
                float s = targetSize.x / size.x;
                rectTransform->SetLocalScale({s / p, s / p, s / p});
            }
            break;
        case ScaleType::FixedHeight:
            if (size.y != 0) {
                float s = targetSize.y / size.y;
                rectTransform->SetLocalScale({s / p, s / p, s / p});
            }
            break;
    }
}

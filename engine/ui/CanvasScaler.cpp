/*
 * Derives a canvas's scale from the screen size relative to a reference size and hands it to the
 * canvas on the same object. Handle reads the screen and asks ComputeScaleFactor for the number.
 * Without a canvas there, or when that canvas is not a root one, it changes nothing.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    if (scaleMode_ == ScaleMode::ConstantPixelSize)
        return scaleFactor_;
    // A reference side of zero or less counts as 1, which keeps the divisions below finite.
    float rw = referenceResolution_.x > 0 ? referenceResolution_.x : 1;
    float rh = referenceResolution_.y > 0 ? referenceResolution_.y : 1;
    switch (matchMode_) {
        case ScreenMatchMode::Expand:
            return std::min(screenWidth / rw, screenHeight / rh);
        case ScreenMatchMode::Shrink:
            return std::max(screenWidth / rw, screenHeight / rh);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blending in log space keeps 2x wider and 2x taller symmetric.
    float logW = std::log2(screenWidth / rw);
    float logH = std::log2(screenHeight / rh);
    float t = std::clamp(match_, 0.0f, 1.0f);
    // With a 1080x1920 reference, a 2160x1920 screen and match 0.5, the logs are 1 and 0, giving
    // 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * t);
}

void CanvasScaler::Handle() {
    auto* canvas = GetGameObject().GetComponent<Canvas>();
    if (!canvas || !canvas->IsRootCanvas())
        return;
    canvas->SetReferencePixelsPerUnit(referencePixelsPerUnit_);
    float factor =
        ComputeScaleFactor(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    if (factor != canvas->ScaleFactor() || !canvas->IsActiveAndEnabled())
        canvas->SetScaleFactor(factor);
    else
        canvas->FitToScreen();
}

}  // namespace engine::ui

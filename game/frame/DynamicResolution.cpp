/*
 * Adapts the render scale to measured GPU time. Awake looks up the back end; Update waits out the
 * warm-up and cool-down, scores the latest timings as high or low load, moves both scales and
 * resizes the buffers when they changed enough.
 */
#include "game/frame/DynamicResolution.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"

engine::IGpuTimings* ScalableGpuBackEnd() {
    auto* gpu = engine::App::Current().Services().Get<engine::IGpuTimings>();
    return gpu && gpu->Api() == engine::GraphicsApi::Vulkan ? gpu : nullptr;
}

void DynamicCameraInitializer::Awake() {
    if (!ScalableGpuBackEnd())
        return;
    if (auto* camera = GetGameObject().GetComponent<engine::IDynamicResolutionCamera>())
        camera->SetAllowDynamicResolution(true);
}

// Only the component goes, never its object: that may be the game manager's or a camera's.
void DynamicResolution::Awake() {
    gpu_ = ScalableGpuBackEnd();
    if (!gpu_)
        engine::GameObject::Destroy(this);
}

void DynamicResolution::Update() {
    if (!gpu_)
        return;
    double f = engine::Time::DeltaTime() * 1000.0;
    frameTime_ = f;
    // The first frame's time stays the reference from then on.
    if (referenceFrameTime_ < 0)
        referenceFrameTime_ = f;
    // A slow frame ends the cool-down early: against a 16 ms reference, anything above 18.4 ms
    // does.
    if (f > referenceFrameTime_ * 1.15) {
        coolDown_ = 0;
    } else if (coolDown_ > 0) {
        --coolDown_;
        return;
    }
    if (++frameCount_ < 4)
        return;

    gpu_->CaptureFrameTimings();
    gpu_->GetLatestTimings(std::span(timings_));
    int high = 0, low = 0;
    for (const auto& timing : timings_) {
        double g = timing.gpuFrameTimeMs;
        if (g > 0.95 * f) {
            high += 3;
        } else if (g > 0.9 * f) {
            high += 1;
        }
        if (g < 0.65 * f)
            low += 1;
    }
    highCount_ = high;
    lowCount_ = low;
    // The limit is 1, so one record above 95% of the frame (3 points) or two above 90% suffice.
    // One 3-point record takes the scale from 1 to 0.94.
    if (high > kTimingRecords - 2) {
        widthScale_ = std::max(widthScale_ - kScaleStep * high, kMinScale);
        heightScale_ = std::max(heightScale_ - kScaleStep * high, kMinScale);
    } else if (low > kTimingRecords - 2) {
        widthScale_ = std::min(widthScale_ + kScaleStep, kMaxScale);
        heightScale_ = std::min(heightScale_ + kScaleStep, kMaxScale);
    }
    // The last scales start at 0, so the first evaluation resizes the buffers even at full scale.
    if (std::fabs(widthScale_ - lastWidthScale_) > 0.01f ||
        std::fabs(heightScale_ - lastHeightScale_) > 0.01f) {
        gpu_->ResizeBuffers(widthScale_, heightScale_);
        lastWidthScale_ = widthScale_;
        lastHeightScale_ = heightScale_;
    }
    coolDown_ = 2;
}

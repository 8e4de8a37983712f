#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/render/GpuTimings.h"

// Scales the render buffers by GPU load: down while the GPU takes most of a frame, back up while it
// idles. Only a Vulkan back end scales; on any other (or none) the component removes itself.
class DynamicResolution : public engine::Component {
public:
    static constexpr float kMaxScale = 1.0f;
    static constexpr float kMinScale = 0.5f;
    static constexpr float kScaleStep = 0.02f;
    static constexpr int kTimingRecords = 3;

    float WidthScale() const { return widthScale_; }
    float HeightScale() const { return heightScale_; }
    double ReferenceFrameTime() const { return referenceFrameTime_; }
    // The load counts of the last evaluation.
    int HighCount() const { return highCount_; }
    int LowCount() const { return lowCount_; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::IGpuTimings* gpu_ = nullptr;
    std::array<engine::GpuFrameTiming, kTimingRecords> timings_{};
    float widthScale_ = 1;
    float heightScale_ = 1;
    float lastWidthScale_ = 0;
    float lastHeightScale_ = 0;
    unsigned frameCount_ = 0;
    double referenceFrameTime_ = -1;
    double frameTime_ = 0;
    int coolDown_ = 0;
    int highCount_ = 0;
    int lowCount_ = 0;
};

// Lets the camera on its own object render at a scaled resolution when the back end is Vulkan.
class DynamicCameraInitializer : public engine::Component {
protected:
    void Awake() override;
};

// Whether the running back end scales render buffers (a Vulkan back end registered as service).
engine::IGpuTimings* ScalableGpuBackEnd();

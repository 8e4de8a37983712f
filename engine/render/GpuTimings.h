#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace engine {

enum class GraphicsApi { None, Software, OpenGL, Vulkan };

struct GpuFrameTiming {
    double cpuFrameTimeMs = 0;
    double gpuFrameTimeMs = 0;
};

// The renderer back end's frame timings and its scalable render buffers, for load-driven render
// scaling. Registered in App::Services() where the program starts; a program without it has no
// dynamic resolution. Main thread, in Update or later phases.
class IGpuTimings {
public:
    virtual ~IGpuTimings() = default;

    virtual GraphicsApi Api() const = 0;
    // Takes in the timings of the frames finished since the last capture.
    virtual void CaptureFrameTimings() = 0;
    // Copies up to out.size() of the latest captured timings, newest first; returns how many.
    virtual std::size_t GetLatestTimings(std::span<GpuFrameTiming> out) = 0;
    // Scales every render buffer that allows dynamic resolution; 1 is the full size.
    virtual void ResizeBuffers(float widthScale, float heightScale) = 0;
};

// A camera that can render at a scaled resolution (the render back end's cameras implement it).
class IDynamicResolutionCamera {
public:
    virtual ~IDynamicResolutionCamera() = default;
    virtual void SetAllowDynamicResolution(bool allow) = 0;
    virtual bool AllowDynamicResolution() const = 0;
};

// The scripted twin for tests and headless runs: the API it reports, the timings every capture
// yields, and a record of the resizes asked for.
class ScriptedGpuTimings final : public IGpuTimings {
public:
    explicit ScriptedGpuTimings(GraphicsApi api = GraphicsApi::Vulkan) : api_(api) {}

    GraphicsApi Api() const override { return api_; }
    void CaptureFrameTimings() override;
    std::size_t GetLatestTimings(std::span<GpuFrameTiming> out) override;
    void ResizeBuffers(float widthScale, float heightScale) override;

    void SetApi(GraphicsApi api) { api_ = api; }
    // Newest first; what every later capture yields.
    void SetTimings(std::vector<GpuFrameTiming> timings) { next_ = std::move(timings); }
    // Every record gets this GPU time.
    void SetGpuTimes(std::vector<double> gpuMs);
    int CaptureCount() const { return captures_; }
    const std::vector<std::pair<float, float>>& Resizes() const { return resizes_; }

private:
    GraphicsApi api_;
    std::vector<GpuFrameTiming> next_;
    std::vector<GpuFrameTiming> captured_;
    std::vector<std::pair<float, float>> resizes_;
    int captures_ = 0;
};

}  // namespace engine

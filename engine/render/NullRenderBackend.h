#pragma once

#include "engine/render/RenderBackend.h"

namespace engine {

// Draws nothing and keeps the last frame's draw list for tests to read. Its API name, scalable
// buffers and GPU timings can be set, so that code which depends on them can be tested headless.
class NullRenderBackend final : public IRenderBackend {
public:
    explicit NullRenderBackend(ScreenSize size = kReferenceScreen, std::string apiName = "Null");

    std::string GraphicsApiName() const override { return apiName_; }
    void SetGraphicsApiName(std::string name) { apiName_ = std::move(name); }
    ScreenSize OutputSize() const override { return size_; }
    void SetOutputSize(ScreenSize size) { size_ = size; }

    void BeginFrame(ScreenSize size, Color clear) override;
    void Draw(const DrawList& list) override;
    void Present() override { ++presented_; }

    // A picture of the last frame's size in its clear colour: nothing is ever drawn into it.
    bool Capture(Image& out) override;

    // Refused unless SetScalableBuffersSupported(true); accepted scales are kept.
    bool ResizeScalableBuffers(float widthScale, float heightScale) override;
    void SetScalableBuffersSupported(bool supported) { scalableSupported_ = supported; }
    Vec2 ScalableBufferScale() const { return scalableScale_; }
    int ScalableBufferResizes() const { return scalableResizes_; }

    std::vector<double> GpuFrameTimesMs(int maxCount) override;
    void SetGpuFrameTimesMs(std::vector<double> times) { gpuTimes_ = std::move(times); }

    const DrawList& LastDrawList() const { return last_; }
    ScreenSize LastFrameSize() const { return frameSize_; }
    Color LastClearColor() const { return clear_; }
    int PresentedFrames() const { return presented_; }

private:
    ScreenSize size_;
    std::string apiName_;
    DrawList last_;
    ScreenSize frameSize_;
    Color clear_ = Color::Black();
    int presented_ = 0;
    bool scalableSupported_ = false;
    Vec2 scalableScale_{1, 1};
    int scalableResizes_ = 0;
    std::vector<double> gpuTimes_;
};

}  // namespace engine

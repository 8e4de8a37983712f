/*
 * Stands in for a real renderer by recording what it is given. BeginFrame stores the size and
 * clear colour and empties the recorded list, Draw then records the new one, and Capture builds an
 * image from the clear colour alone.
 */
#include "engine/render/NullRenderBackend.h"

#include <algorithm>

namespace engine {

NullRenderBackend::NullRenderBackend(ScreenSize size, std::string apiName)
    : size_(size), apiName_(std::move(apiName)) {}

void NullRenderBackend::BeginFrame(ScreenSize size, Color clear) {
    frameSize_ = size;
    clear_ = clear;
    last_.Clear();
}

void NullRenderBackend::Draw(const DrawList& list) {
    // Replaces the record, so after several calls in a frame the last list remains.
    last_ = list;
}

bool NullRenderBackend::Capture(Image& out) {
    if (frameSize_.Empty())
        return false;
    out = Image(frameSize_.width, frameSize_.height);
    const std::uint8_t px[4] = {ColorChannelByte(clear_.r), ColorChannelByte(clear_.g),
                                ColorChannelByte(clear_.b), ColorChannelByte(clear_.a)};
    for (std::size_t i = 0; i < out.rgba.size(); i += 4)
        std::copy(px, px + 4, out.rgba.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

bool NullRenderBackend::ResizeScalableBuffers(float widthScale, float heightScale) {
    if (!scalableSupported_)
        return false;
    // Recorded only when scaling is supported; a refused call leaves scale and count untouched.
    scalableScale_ = {widthScale, heightScale};
    ++scalableResizes_;
    return true;
}

std::vector<double> NullRenderBackend::GpuFrameTimesMs(int maxCount) {
    std::size_t n = std::min(gpuTimes_.size(), static_cast<std::size_t>(std::max(maxCount, 0)));
    // Takes the tail in stored order: with five times and maxCount 3, the last three.
    return {gpuTimes_.end() - static_cast<std::ptrdiff_t>(n), gpuTimes_.end()};
}

}  // namespace engine

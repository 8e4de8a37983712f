#pragma once

#include <string>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/ScreenSize.h"

namespace engine {

// Where frames go: a window, an offscreen picture, or nowhere (tests). Chosen once where the program
// starts and handed to the RenderSystem, which calls it in the Draw phase: BeginFrame, Draw, Present.
class IRenderBackend {
public:
    virtual ~IRenderBackend() = default;

    // The graphics API as the game asks for it: "Null", "SDL Software", "SDL GPU".
    virtual std::string GraphicsApiName() const = 0;
    // Pixels of the picture the next frame is drawn into.
    virtual ScreenSize OutputSize() const = 0;

    virtual void BeginFrame(ScreenSize size, Color clear) = 0;
    // Draws the commands in list order (the list is sorted already).
    virtual void Draw(const DrawList& list) = 0;
    virtual void Present() = 0;

    // Reads back the last presented frame as RGBA; false when this back end cannot.
    virtual bool Capture(Image& out) = 0;

    // Dynamic render scaling: draw at a fraction of the screen's size. False when refused (the
    // SDL back ends always refuse; the game asks only where the graphics API is "Vulkan").
    virtual bool ResizeScalableBuffers(float /*widthScale*/, float /*heightScale*/) { return false; }
    // GPU time of recent frames in milliseconds, newest last, at most maxCount; empty where the
    // back end cannot measure it.
    virtual std::vector<double> GpuFrameTimesMs(int /*maxCount*/) { return {}; }
};

}  // namespace engine

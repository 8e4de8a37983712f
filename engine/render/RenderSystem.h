#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawContributor.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

class App;

// Builds the draw list every frame in the Draw phase and hands it to the back end:
//   1. the enabled cameras on active objects, by depth, become stages 0, 1, ... (at most 255);
//      each that clears adds an opaque quad over its viewport at the start of its stage;
//   2. every renderer gives its world geometry once; each camera that draws the renderer's layer
//      projects it (clipped to the near and far planes), skips it when it lies outside the
//      viewport or has no area, applies the material and adds one command keyed
//      (stage, sorting layer, sorting order, distance);
//   3. the draw contributors (UI canvases) add theirs;
//   4. the list is sorted by key and drawn: BeginFrame(screen, black), Draw, Present.
// The back end's output size is the screen size for the frame.
class RenderSystem {
public:
    // Creates the system for this app, adds its Draw hook and registers it as the app's
    // RenderSystem service (where the program starts, outside frames).
    static std::shared_ptr<RenderSystem> Install(App& app, std::shared_ptr<IRenderBackend> backend);
    // The current app's render system; nullptr when none is installed.
    static RenderSystem* Current();
    // The current render system's screen, else the reference screen (1080 × 1920).
    static ScreenSize CurrentScreenSize();

    RenderSystem(App& app, std::shared_ptr<IRenderBackend> backend);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    IRenderBackend& Backend() const { return *backend_; }
    ScreenSize Screen() const { return backend_->OutputSize(); }
    std::string GraphicsApiName() const { return backend_->GraphicsApiName(); }
    // Asks the back end to draw at a fraction of the screen size; false when it refuses.
    bool ResizeScalableBuffers(float widthScale, float heightScale);

    // Builds a frame's list for a screen of this size from what is registered now (the Draw hook
    // calls it; tests and benchmarks may call it between frames).
    void BuildDrawList(ScreenSize screen, DrawList& out);
    // What the Draw hook runs: build this frame's list and draw it through the back end.
    void DrawFrame();
    // The list of the last frame drawn.
    const DrawList& LastDrawList() const { return list_; }

    // The last frame drawn, as a new texture; nullptr when the back end cannot read frames back.
    // Call it after the Draw phase (at the end of the frame) to get this frame's picture.
    TexturePtr CaptureScreen();
    // The same into an existing texture (its pixels replaced, version bumped).
    bool CaptureScreen(Texture& into);

private:
    void AddRenderer(Renderer& renderer, const std::vector<CameraView>& views, DrawList& out);

    App* app_;
    std::shared_ptr<IRenderBackend> backend_;
    int hookId_ = 0;
    DrawList list_;
    RenderGeometry geometry_;
    std::vector<WorldVertex> clipScratch_;
};

}  // namespace engine

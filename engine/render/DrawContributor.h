#pragma once

#include <vector>

#include "engine/render/CameraProjection.h"
#include "engine/render/DrawList.h"
#include "engine/render/ScreenSize.h"

namespace engine {

class Camera;

// One camera as this frame's draw list sees it.
struct CameraView {
    const Camera* camera = nullptr;
    // The DrawOrder stage of everything this camera draws.
    int stage = 0;
    CameraProjection projection;
};

// What a contributor gets while the draw list is built (Draw phase).
class DrawContext {
public:
    DrawContext(DrawList& list, ScreenSize screen, const std::vector<CameraView>& cameras)
        : list_(list), screen_(screen), cameras_(cameras) {}

    ScreenSize Screen() const { return screen_; }
    // The cameras that draw this frame, in drawing order (stage 0 first).
    const std::vector<CameraView>& Cameras() const { return cameras_; }
    // nullptr when that camera does not draw this frame.
    const CameraView* Find(const Camera* camera) const {
        for (const CameraView& view : cameras_) {
            if (view.camera == camera)
                return &view;
        }
        return nullptr;
    }
    // The command's sortKey must be set (DrawOrder{...}.Key()); the list is sorted afterwards.
    DrawCommand& Add(DrawCommand command) { return list_.Add(std::move(command)); }

private:
    DrawList& list_;
    ScreenSize screen_;
    const std::vector<CameraView>& cameras_;
};

// Something other than a renderer component that draws: UI canvases. Register it with
// RenderRegistry::AddContributor (e.g. in OnEnable) and remove it (OnDisable, and before it is
// destroyed). Once per frame, after the renderers, ContributeDraw adds its commands in screen
// pixels; their keys place them among everything else:
//   - screen overlay:        DrawOrder{DrawOrder::kOverlayStage, sortingLayer, sortingOrder, seq}
//   - in front of a camera:  DrawOrder{view.stage, sortingLayer, sortingOrder,
//                                      DrawOrder::TailForDistance(planeDistance)}
// Contributors run in the order they were registered; use Material::Apply for materials and
// DrawClip for rect masks (back ends carry out soft clips).
class IDrawContributor {
public:
    virtual ~IDrawContributor() = default;
    virtual void ContributeDraw(DrawContext& context) = 0;
};

}  // namespace engine

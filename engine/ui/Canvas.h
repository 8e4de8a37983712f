#pragma once

#include <cstdint>

#include "engine/render/Camera.h"
#include "engine/render/DrawContributor.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

// Overlay canvases draw above everything the cameras draw; camera canvases draw in their camera's
// stage, at the plane distance in front of it (a camera canvas without a drawing camera draws as an
// overlay). Both cover the whole screen and use screen pixels, bottom-left origin, as their world
// space.
enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// A root of UI drawing. A root canvas sizes its rectangle to the screen divided by its scale factor
// (in the Layout phase, and when it is enabled). A canvas inside another draws as part of it unless
// it overrides sorting, in which case it sorts on its own sorting order.
class Canvas : public UIBehaviour {
public:
    unsigned UiRoles() const override { return kCanvas; }
    RenderMode GetRenderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value) { overrideSorting_ = value; }
    int SortingLayer() const { return sortingLayer_; }
    void SetSortingLayer(int layer) { sortingLayer_ = layer; }
    Camera* WorldCamera() const { return worldCamera_.Get(); }
    void SetWorldCamera(Camera* camera) { worldCamera_ = Ref<Camera>(camera); }
    float PlaneDistance() const { return planeDistance_; }
    void SetPlaneDistance(float d) { planeDistance_ = d; }

    // Canvas units to screen pixels; nested canvases use their root's.
    float ScaleFactor() const;
    void SetScaleFactor(float factor);
    float ReferencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float value) { referencePixelsPerUnit_ = value; }

    // No canvas above it in the hierarchy.
    bool IsRootCanvas() const { return ParentCanvas() == nullptr; }
    Canvas* ParentCanvas() const;
    Canvas* RootCanvas();
    // Sorts and draws on its own: a root, or a nested canvas that overrides sorting.
    bool IsSortingRoot() const { return IsRootCanvas() || overrideSorting_; }
    // The canvas that sorts this one: itself when it is a sorting root.
    Canvas* SortingCanvas();
    // Where the canvas draws: the overlay stage or its camera's, its sorting layer and order, and
    // (camera canvases) its plane distance. context names the cameras drawing this frame; without one
    // the enabled cameras count.
    DrawOrder Order(const DrawContext* context = nullptr);
    // The order as one key without the tail: what ranks canvases for drawing and ray casts.
    std::int64_t SortKey();

    // Sets a root canvas's rectangle from the screen size and the scale factor.
    void FitToScreen();
    std::uint64_t EnableSequence() const { return enableSequence_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    int sortingLayer_ = 0;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100;
    float scaleFactor_ = 1;
    float referencePixelsPerUnit_ = 100;
    std::uint64_t enableSequence_ = 0;
};

}  // namespace engine::ui

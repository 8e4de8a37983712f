#pragma once

#include <cstdint>

#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

// Overlay canvases draw above everything the cameras draw; camera canvases draw with their camera
// (ordered by its depth). Both cover the whole screen and use screen pixels, bottom-left origin,
// as their world space.
enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// A root of UI drawing. A root canvas sizes its rectangle to the screen divided by its scale factor
// (in the Layout phase, and when it is enabled). A canvas inside another draws as part of it unless
// it overrides sorting, in which case it sorts on its own sorting order.
class Canvas : public UIBehaviour {
public:
    RenderMode GetRenderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value) { overrideSorting_ = value; }
    // Depth of the camera a camera canvas draws with; higher draws later.
    int CameraDepth() const { return cameraDepth_; }
    void SetCameraDepth(int depth) { cameraDepth_ = depth; }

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
    // Render-mode band, camera depth and sorting order folded into one draw-list key.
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
    int cameraDepth_ = 0;
    float scaleFactor_ = 1;
    float referencePixelsPerUnit_ = 100;
    std::uint64_t enableSequence_ = 0;
};

}  // namespace engine::ui

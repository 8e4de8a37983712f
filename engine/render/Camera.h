#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/ScreenSize.h"

namespace engine {

// SolidColor fills the camera's viewport with its background colour before it draws; Nothing
// draws over what earlier cameras left.
enum class CameraClearFlags { SolidColor, Nothing };

// The part of the screen a camera draws into, normalised: (0, 0) the top-left corner, (1, 1) the
// bottom-right one.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
    constexpr bool operator==(const ViewportRect&) const = default;
    constexpr bool Full() const { return x <= 0 && y <= 0 && x + width >= 1 && y + height >= 1; }
};

// Draws the renderers of the layers in its culling mask. Cameras draw in order of depth (lowest
// first, equal depths in the order they were enabled). The camera looks along its object's local
// +z with y up; the object's scale does not change the view, so scaling the camera object scales
// its children (a zoom when the play field hangs under the camera).
// Settings may change in any phase; they take effect in the next Draw phase.
class Camera : public Component {
public:
    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    // Half the view's height in world units.
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    // Vertical field of view in degrees (perspective cameras).
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float NearClipPlane() const { return nearClip_; }
    void SetNearClipPlane(float distance) { nearClip_ = distance; }
    float FarClipPlane() const { return farClip_; }
    void SetFarClipPlane(float distance) { farClip_ = distance; }

    CameraClearFlags ClearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    Color BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color color) { backgroundColor_ = color; }

    float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    // Bit n set: objects on layer n are drawn. Layers outside 0..31 are drawn only by a camera
    // whose mask has every bit set.
    std::uint32_t CullingMask() const { return cullingMask_; }
    void SetCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
    bool DrawsLayer(int layer) const;

    ViewportRect Rect() const { return rect_; }
    void SetRect(ViewportRect rect) { rect_ = rect; }
    // Dynamic render scaling may change this camera's resolution (only where the back end can).
    bool AllowDynamicResolution() const { return allowDynamicResolution_; }
    void SetAllowDynamicResolution(bool allow) { allowDynamicResolution_ = allow; }

    PixelRect PixelRectFor(ScreenSize screen) const;
    // The camera's mapping for a screen of this size, from its transform as it is now.
    CameraProjection ProjectionFor(ScreenSize screen) const;
    // (x, y) in screen pixels (origin top-left, y down), z the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world, ScreenSize screen) const;
    // screenPoint.z is the distance in front of the camera of the point wanted.
    Vec3 ScreenToWorldPoint(Vec3 screenPoint, ScreenSize screen) const;
    // The same for the current screen (RenderSystem::CurrentScreenSize).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screenPoint) const;

    // Enabled cameras on active objects, in drawing order.
    static std::vector<Camera*> AllCameras();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool orthographic_ = true;
    float orthographicSize_ = 5;
    float fieldOfView_ = 60;
    float nearClip_ = 0.3f;
    float farClip_ = 1000;
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    Color backgroundColor_ = Color::Black();
    float depth_ = 0;
    std::uint32_t cullingMask_ = 0xFFFFFFFFu;
    ViewportRect rect_;
    bool allowDynamicResolution_ = false;
};

}  // namespace engine

#pragma once

#include "engine/core/Math.h"

namespace engine {

// A rectangle of screen pixels, origin top-left, y down.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

struct ProjectionParams {
    Vec3 position;
    Quat rotation;
    bool orthographic = true;
    float orthographicSize = 5;  // half the view's height in world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    PixelRect viewport;
};

// The mapping of one camera for one screen. World: x right, y up; the camera looks along its
// local +z and its own scale does not change the view. Screen: pixels, origin top-left, y down.
// View space: x right, y up, z the distance in front of the camera.
class CameraProjection {
public:
    explicit CameraProjection(const ProjectionParams& params);

    const ProjectionParams& Params() const { return params_; }
    const PixelRect& Viewport() const { return params_.viewport; }
    bool Orthographic() const { return params_.orthographic; }

    Vec3 WorldToView(Vec3 world) const;
    Vec3 ViewToWorld(Vec3 view) const;
    // Pixel position of a point in view space; a perspective point needs z > 0.
    Vec2 ViewToScreen(Vec3 view) const;
    // (x, y) in pixels and z the distance in front of the camera (negative: behind it).
    Vec3 WorldToScreen(Vec3 world) const;
    // screen.z is the distance in front of the camera at which the point lies.
    Vec3 ScreenToWorld(Vec3 screen) const;
    // Distance used to sort transparent things back to front: along the view axis for an
    // orthographic camera, from the camera's position for a perspective one.
    float SortDistance(Vec3 world) const;

private:
    ProjectionParams params_;
    Quat inverseRotation_;
    float halfHeight_ = 1;  // orthographic: world units; perspective: tan(fov / 2)
    float halfWidth_ = 1;
};

}  // namespace engine

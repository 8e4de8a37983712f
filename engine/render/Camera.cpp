/*
 * Holds a camera's view settings and turns them into pixel mappings on demand. Each conversion
 * builds a fresh CameraProjection from the current transform and viewport, so nothing cached can
 * go stale. Enabling and disabling keep the camera listed in RenderRegistry, from which AllCameras
 * takes its list.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSystem.h"

namespace engine {

bool Camera::DrawsLayer(int layer) const {
    // Handled apart because shifting a 32-bit mask by a negative count or by 32 or more is
    // undefined.
    if (layer < 0 || layer > 31)
        return cullingMask_ == 0xFFFFFFFFu;
    return (cullingMask_ >> layer) & 1u;
}

PixelRect Camera::PixelRectFor(ScreenSize screen) const {
    float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    // Edges are clamped rather than sizes, so a part off the screen is cut away. With x -0.25 and
    // width 0.75 on an 800-pixel screen, the edges become 0 and 0.5, giving 400 pixels. A negative
    // width ends up as 0.
    float x0 = std::clamp(rect_.x, 0.0f, 1.0f), y0 = std::clamp(rect_.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect_.x + rect_.width, 0.0f, 1.0f),
          y1 = std::clamp(rect_.y + rect_.height, 0.0f, 1.0f);
    return {x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h};
}

CameraProjection Camera::ProjectionFor(ScreenSize screen) const {
    ProjectionParams p;
    p.position = GetTransform().Position();
    p.rotation = GetTransform().Rotation();
    p.orthographic = orthographic_;
    p.orthographicSize = orthographicSize_;
    p.fieldOfView = fieldOfView_;
    p.nearClip = nearClip_;
    p.farClip = farClip_;
    p.viewport = PixelRectFor(screen);
    return CameraProjection(p);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, ScreenSize screen) const {
    return ProjectionFor(screen).WorldToScreen(world);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screenPoint, ScreenSize screen) const {
    return ProjectionFor(screen).ScreenToWorld(screenPoint);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return WorldToScreenPoint(world, RenderSystem::CurrentScreenSize());
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screenPoint) const {
    return ScreenToWorldPoint(screenPoint, RenderSystem::CurrentScreenSize());
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> cameras = RenderRegistry::Cameras();
    // The stable sort keeps cameras of equal depth in registry order. It works on a local vector,
    // leaving the registry's own order alone.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    return cameras;
}

void Camera::OnEnable() {
    RenderRegistry::AddCamera(this);
}

void Camera::OnDisable() {
    RenderRegistry::RemoveCamera(this);
}

}  // namespace engine

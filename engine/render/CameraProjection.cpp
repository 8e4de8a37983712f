/*
 * Converts points between world, view and screen space for one camera. The constructor reduces the
 * lens settings to half extents, and both directions use these, so they undo each other wherever
 * the viewport has an area and a perspective depth is not near zero. Clip distances are carried in
 * the parameters but do not affect the mapping.
 */
#include "engine/render/CameraProjection.h"

#include <cmath>

namespace engine {

CameraProjection::CameraProjection(const ProjectionParams& params) : params_(params) {
    inverseRotation_ = params_.rotation.Inverse();
    float aspect = params_.viewport.height > 0 ? params_.viewport.width / params_.viewport.height : 1.0f;
    // For perspective this is the half height at distance 1: a 60 degree field of view gives about
    // 0.577.
    halfHeight_ =
        params_.orthographic ? params_.orthographicSize : std::tan(params_.fieldOfView * kDeg2Rad * 0.5f);
    // Half extents are divisors in ViewToScreen, so they must not be zero. The negated test also
    // replaces NaN, while negative sizes of normal magnitude are kept.
    if (!(std::fabs(halfHeight_) > 1e-12f))
        halfHeight_ = 1e-12f;
    halfWidth_ = halfHeight_ * aspect;
    if (!(std::fabs(halfWidth_) > 1e-12f))
        halfWidth_ = 1e-12f;
}

Vec3 CameraProjection::WorldToView(Vec3 world) const {
    return inverseRotation_ * (world - params_.position);
}

Vec3 CameraProjection::ViewToWorld(Vec3 view) const {
    return params_.position + params_.rotation * view;
}

Vec2 CameraProjection::ViewToScreen(Vec3 view) const {
    float nx = view.x / halfWidth_, ny = view.y / halfHeight_;
    if (!params_.orthographic) {
        float z = std::fabs(view.z) > 1e-12f ? view.z : 1e-12f;
        nx /= z;
        ny /= z;
    }
    const PixelRect& vp = params_.viewport;
    // Maps -1..1 onto the viewport and flips y. With orthographic size 5 on an 800x600 viewport,
    // view point (0, 5) gives ny 1 and lands on pixel (400, 0).
    return {vp.x + (nx + 1) * 0.5f * vp.width, vp.y + (1 - ny) * 0.5f * vp.height};
}

Vec3 CameraProjection::WorldToScreen(Vec3 world) const {
    Vec3 view = WorldToView(world);
    Vec2 screen = ViewToScreen(view);
    return {screen.x, screen.y, view.z};
}

Vec3 CameraProjection::ScreenToWorld(Vec3 screen) const {
    const PixelRect& vp = params_.viewport;
    // An empty viewport yields 0, the centre of the view, instead of dividing by zero.
    float nx = vp.width > 0 ? (screen.x - vp.x) / vp.width * 2 - 1 : 0;
    float ny = vp.height > 0 ? 1 - (screen.y - vp.y) / vp.height * 2 : 0;
    Vec3 view{nx * halfWidth_, ny * halfHeight_, screen.z};
    if (!params_.orthographic) {
        // Undoes the perspective division, as the half extents hold at distance 1 only.
        view.x *= screen.z;
        view.y *= screen.z;
    }
    return ViewToWorld(view);
}

float CameraProjection::SortDistance(Vec3 world) const {
    // The orthographic value is negative behind the camera; the perspective one is a length and
    // cannot be.
    return params_.orthographic ? WorldToView(world).z : (world - params_.position).Length();
}

}  // namespace engine

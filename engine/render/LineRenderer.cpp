/*
 * Turns a list of points into a flat triangle strip with mitred joins. BuildGeometry first brings
 * the points into world space, then measures the running length and x-y direction of each segment,
 * fills in missing directions, and finally emits a left and a right vertex per point. Width and
 * colour are both sampled at the fraction of the length covered so far. It returns false when
 * there is nothing with extent to draw.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Transform.h"

namespace engine {
namespace {

constexpr float kMaxMiter = 4;

std::optional<Vec2> Direction(Vec3 from, Vec3 to) {
    Vec2 d = (to - from).XY();
    float len = d.Length();
    // The negated comparison also rejects a NaN length, and the threshold avoids dividing by
    // nearly zero.
    if (!(len > 1e-9f))
        return std::nullopt;
    return d / len;
}

Vec2 LeftNormal(Vec2 direction) {
    return {-direction.y, direction.x};
}

}  // namespace

void LineRenderer::SetPositionCount(int count) {
    // Clamped before the cast, since -1 as size_t would ask for a huge list.
    positions_.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void LineRenderer::SetPositions(std::span<const Vec3> points, int count) {
    std::size_t n = std::min(points.size(), static_cast<std::size_t>(std::max(count, 0)));
    positions_.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n));
}

void LineRenderer::SetPosition(int index, Vec3 point) {
    if (index >= 0 && index < PositionCount())
        positions_[static_cast<std::size_t>(index)] = point;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? positions_[static_cast<std::size_t>(index)] : Vec3{};
}

void LineRenderer::SetWidth(float start, float end) {
    widthCurve_ = AnimationCurve::Linear(0, start, 1, end);
    // SetStartWidth and SetEndWidth pass the other end's width with the multiplier already
    // applied, so keeping the old multiplier would apply it twice.
    widthMultiplier_ = 1;
}

bool LineRenderer::BuildGeometry(RenderGeometry& out) {
    const std::size_t n = positions_.size();
    if (n < 2)
        return false;
    auto& world = worldScratch_;
    world.resize(n);
    const Mat4& toWorld = GetTransform().LocalToWorld();
    for (std::size_t i = 0; i < n; ++i)
        world[i] = useWorldSpace_ ? positions_[i] : toWorld.MultiplyPoint(positions_[i]);

    // Segment k runs from point k to point k + 1 (the last one of a loop back to point 0).
    const std::size_t segments = loop_ ? n : n - 1;
    // The modulo brings a loop's closing index n back to point 0.
    auto pointAt = [&](std::size_t k) { return world[k % n]; };
    std::vector<float> along(segments + 1, 0);
    std::vector<std::optional<Vec2>> dirs(segments);
    for (std::size_t k = 0; k < segments; ++k) {
        // Length counts z as well, although directions and widening use only x-y.
        along[k + 1] = along[k] + (pointAt(k + 1) - pointAt(k)).Length();
        dirs[k] = Direction(pointAt(k), pointAt(k + 1));
    }
    const float total = along[segments];
    if (!(total > 0))
        return false;
    // A segment without extent in x-y borrows the direction of its nearest neighbour.
    for (std::size_t k = 1; k < segments; ++k) {
        if (!dirs[k])
            dirs[k] = dirs[k - 1];
    }
    // After the forward pass only a leading run can still be empty; this pass fills it from the
    // first known direction.
    for (std::size_t k = segments - 1; k-- > 0;) {
        if (!dirs[k])
            dirs[k] = dirs[k + 1];
    }
    // Still empty means that no segment has extent in x-y, as for a line running straight along z.
    if (!dirs[0])
        return false;

    out.vertices.reserve((segments + 1) * 2);
    for (std::size_t k = 0; k <= segments; ++k) {
        std::optional<Vec2> in, outDir;
        if (k > 0)
            in = dirs[k - 1];
        else if (loop_)
            in = dirs[segments - 1];
        if (k < segments)
            outDir = dirs[k];
        else if (loop_)
            outDir = dirs[0];

        Vec2 offset;
        // There is at least one segment, so every point has an incoming or an outgoing direction.
        Vec2 nOut = LeftNormal(outDir ? *outDir : *in);
        if (in && outDir) {
            Vec2 sum = LeftNormal(*in) + nOut;
            float len = sum.Length();
            if (len > 1e-6f) {
                Vec2 miter = sum / len;
                // Dividing by the half-angle cosine keeps the strip's width constant through a
                // bend: a right angle has cosine 0.707 and an offset of 1.414 half widths. The
                // floor of 1/4 caps sharp corners at four.
                float cosHalf = std::max(Vec2::Dot(miter, nOut), 1.0f / kMaxMiter);
                offset = miter / cosHalf;
            } else {
                offset = nOut;  // the line turns right back on itself
            }
        } else {
            offset = nOut;
        }
        float t = along[k] / total;
        float half = widthCurve_.Evaluate(t) * widthMultiplier_ * 0.5f;
        Vec3 p = pointAt(k);
        Vec3 side{offset.x * half, offset.y * half, 0};
        Color color = gradient_.Evaluate(t);
        out.vertices.push_back({p + side, color, {t, 0}});
        out.vertices.push_back({p - side, color, {t, 1}});
    }
    out.indices.reserve(segments * 6);
    for (std::uint32_t k = 0; k < segments; ++k) {
        std::uint32_t l0 = 2 * k, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        // Two triangles per segment, sharing the diagonal l0 to r1; neighbouring segments share
        // the vertex pair between them.
        out.indices.insert(out.indices.end(), {l0, l1, r1, l0, r1, r0});
    }
    return true;
}

}  // namespace engine

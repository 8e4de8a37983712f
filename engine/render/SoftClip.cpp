/*
 * Bakes a soft clip into a command's triangles on the CPU, so that a renderer with nothing but
 * hard clip rectangles can still show the faded edges. ApplySoftClip describes the clip edges and
 * the lines where fading starts as signed distance functions, positive on the inner side.
 * Triangles are first cut to the rectangle, then split by SplitAll along the fade lines, and
 * finally their vertices have their alpha scaled by Fade. LerpVertex makes the new vertices
 * wherever a cut crosses an edge.
 */
#include "engine/render/SoftClip.h"

#include <algorithm>
#include <functional>

#include "engine/render/PolygonClip.h"

namespace engine {
namespace {

using Polygon = std::vector<DrawVertex>;
using Plane = std::function<float(const DrawVertex&)>;

// A distance of 5 into a 20 pixel edge gives 0.25. A soft width of zero means a hard edge, and the
// test also avoids dividing by zero.
float Fade(float inside, float soft) {
    return soft > 0 ? Clamp01(inside / soft) : 1.0f;
}

// Splits every piece by a line into the parts on either side of it.
void SplitAll(std::vector<Polygon>& pieces, const Plane& side) {
    std::vector<Polygon> out;
    out.reserve(pieces.size() * 2);
    for (const Polygon& piece : pieces) {
        Polygon front = piece, back = piece;
        ClipPolygon(front, side, LerpVertex);
        ClipPolygon(
            back, [&](const DrawVertex& v) { return -side(v); }, LerpVertex);
        // A piece lying wholly on one side leaves fewer than three points on the other, which is
        // no polygon and is dropped.
        if (front.size() >= 3)
            out.push_back(std::move(front));
        if (back.size() >= 3)
            out.push_back(std::move(back));
    }
    pieces = std::move(out);
}

}  // namespace

DrawVertex LerpVertex(const DrawVertex& a, const DrawVertex& b, float t) {
    return {Vec2::Lerp(a.position, b.position, t), Color::Lerp(a.color, b.color, t),
            Vec2::Lerp(a.uv, b.uv, t)};
}

void ApplySoftClip(DrawCommand& command) {
    if (!command.clip.Soft())
        return;
    const DrawClip clip = command.clip;
    const float left = clip.x, top = clip.y, right = clip.x + clip.width, bottom = clip.y + clip.height;
    // Half the size is the limit, so opposite fades can meet but not cross: a softness of 80 on a
    // clip 100 wide becomes 50.
    const float sx = std::min(std::max(clip.softness.x, 0.0f), clip.width * 0.5f);
    const float sy = std::min(std::max(clip.softness.y, 0.0f), clip.height * 0.5f);

    std::vector<Plane> edges = {
        [=](const DrawVertex& v) { return v.position.x - left; },
        [=](const DrawVertex& v) { return right - v.position.x; },
        [=](const DrawVertex& v) { return v.position.y - top; },
        [=](const DrawVertex& v) { return bottom - v.position.y; },
    };
    std::vector<Plane> fadeStarts;
    // An axis without a fade has constant alpha, so cutting along it would just add triangles.
    if (sx > 0) {
        fadeStarts.push_back([=](const DrawVertex& v) { return v.position.x - (left + sx); });
        fadeStarts.push_back([=](const DrawVertex& v) { return (right - sx) - v.position.x; });
    }
    if (sy > 0) {
        fadeStarts.push_back([=](const DrawVertex& v) { return v.position.y - (top + sy); });
        fadeStarts.push_back([=](const DrawVertex& v) { return (bottom - sy) - v.position.y; });
    }

    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    const auto& src = command.vertices;
    for (std::size_t i = 0; i + 2 < command.indices.size(); i += 3) {
        std::uint32_t a = command.indices[i], b = command.indices[i + 1], c = command.indices[i + 2];
        // An index past the vertex array drops its whole triangle, and the loop condition leaves
        // out an incomplete triple at the end.
        if (a >= src.size() || b >= src.size() || c >= src.size())
            continue;
        Polygon triangle = {src[a], src[b], src[c]};
        for (const Plane& edge : edges)
            ClipPolygon(triangle, edge, LerpVertex);
        if (triangle.size() < 3)
            continue;
        // Two lines per axis can cut one triangle into up to nine pieces.
        std::vector<Polygon> pieces = {std::move(triangle)};
        for (const Plane& line : fadeStarts)
            SplitAll(pieces, line);
        for (Polygon& piece : pieces) {
            for (DrawVertex& v : piece) {
                // With sx at 20, a vertex 10 from the left edge of a clip 100 wide gets min(0.5,
                // 1) = 0.5. If fy is 0.5 as well, its alpha is multiplied by 0.25.
                float fx = std::min(Fade(v.position.x - left, sx), Fade(right - v.position.x, sx));
                float fy = std::min(Fade(v.position.y - top, sy), Fade(bottom - v.position.y, sy));
                v.color.a *= fx * fy;
            }
            AppendFan(piece, vertices, indices);
        }
    }
    // src refers to the command's own vertices, so they can be replaced only after the loop has
    // finished reading them.
    command.vertices = std::move(vertices);
    command.indices = std::move(indices);
    command.clip.softness = {};
}

}  // namespace engine

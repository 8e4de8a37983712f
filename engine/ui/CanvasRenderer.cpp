/*
 * Converts the graphics of a canvas into draw commands. The walk supplies each graphic with its
 * group and clip state; the graphic is culled, its mesh rebuilt, and its vertices moved to world
 * space, tinted and flipped to a top-left origin. A mesh that uses several texture pages becomes
 * one command per page. The sequence counter lives in the renderer, so the order of the DrawCanvas
 * calls decides the tails of overlay graphics.
 */
#include "engine/ui/CanvasRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiWalk.h"

namespace engine::ui {

namespace {

bool Overlaps(const Rect& a, const Rect& b) {
    // Rectangles that merely touch count as overlapping.
    return a.x <= b.XMax() && b.x <= a.XMax() && a.y <= b.YMax() && b.y <= a.YMax();
}

}  // namespace

void CanvasRenderer::DrawCanvas(Canvas& canvas, DrawOrder order) {
    bool overlay = order.stage == DrawOrder::kOverlayStage;
    WalkCanvas(canvas, [&](Graphic& g, const UiState& state) {
        if (!state.drawOwnGraphic)
            return;
        // Each overlay graphic takes the next tail, so later ones in the walk get higher keys;
        // once the counter reaches kMaxTail the rest share that value. On a camera stage the tail
        // passed in is kept, so all graphics of the canvas share one key.
        if (overlay)
            order.tail = sequence_ < DrawOrder::kMaxTail ? ++sequence_ : DrawOrder::kMaxTail;
        DrawGraphic(g, state, order.Key());
    });
}

void CanvasRenderer::AppendPage(DrawCommand& cmd, int page, const std::vector<UIVertex>& verts,
                                const std::vector<std::uint32_t>& indices, const Mat4& m, Color mul) const {
    // Maps a source vertex to its place in this command, -1 while it is not copied. Triangles
    // 4,5,6 and 6,5,7 become 0,1,2 and 2,1,3, with four vertices instead of six.
    std::vector<std::int32_t> remap(verts.size(), -1);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // A triangle belongs to the page of its first vertex. One with an index past the vertices
        // is dropped before that vertex is read.
        if (indices[i] >= verts.size() || indices[i + 1] >= verts.size() || indices[i + 2] >= verts.size() ||
            verts[indices[i]].page != page)
            continue;
        for (std::size_t k = 0; k < 3; ++k) {
            std::uint32_t src = indices[i + k];
            if (remap[src] < 0) {
                const UIVertex& v = verts[src];
                Vec3 w = m.MultiplyPoint(v.position);
                remap[src] = static_cast<std::int32_t>(cmd.vertices.size());
                // World y grows upward and command y downward: on a screen 1080 high, y 100
                // becomes 980.
                cmd.vertices.push_back({{w.x, screenHeight_ - w.y}, v.color * mul, v.uv0, v.uv1});
            }
            cmd.indices.push_back(static_cast<std::uint32_t>(remap[src]));
        }
    }
}

void CanvasRenderer::DrawGraphic(Graphic& graphic, const UiState& state, std::int64_t sortKey) {
    auto* rt = graphic.GetRectTransform();
    if (!rt)
        return;
    Color mul = graphic.Tint();
    mul.a *= state.group.alpha;
    // Fully transparent graphics leave before any mesh work.
    if (mul.a <= 0)
        return;
    // Tested before the rebuild, so a graphic outside its clip costs no mesh work. An empty clip
    // hides everything.
    if (state.clipped) {
        if (state.clip.width <= 0 || state.clip.height <= 0 || !Overlaps(state.clip, WorldBounds(*rt)))
            return;
    }
    graphic.PrepareForDraw();
    graphic.Rebuild();
    const VertexHelper& mesh = graphic.Mesh();
    const auto& verts = mesh.Vertices();
    const auto& indices = mesh.Indices();
    if (verts.empty() || indices.empty())
        return;

    DrawClip clip;
    if (state.clipped) {
        clip.enabled = true;
        clip.x = state.clip.x;
        // The flipped origin is the clip's top edge: y 100 and height 200 on a screen 1080 high
        // give 1080 - 300 = 780.
        clip.y = screenHeight_ - state.clip.YMax();
        clip.width = state.clip.width;
        clip.height = state.clip.height;
        clip.softness = state.softness;
    }
    const Mat4& m = rt->LocalToWorld();
    std::uint64_t source = graphic.GetGameObject().InstanceId();

    auto emit = [&](int page, bool allPages) {
        DrawCommand cmd;
        cmd.texture = graphic.PageTexture(page);
        cmd.clip = clip;
        cmd.blend = graphic.Blend();
        cmd.sortKey = sortKey;
        cmd.sourceId = source;
        if (allPages) {
            // One texture: vertices map one to one.
            cmd.vertices.reserve(verts.size());
            for (const UIVertex& v : verts) {
                Vec3 w = m.MultiplyPoint(v.position);
                cmd.vertices.push_back({{w.x, screenHeight_ - w.y}, v.color * mul, v.uv0, v.uv1});
            }
            cmd.indices.reserve(indices.size());
            // Copied by triangle, so that one bad index removes a whole triangle and the others
            // keep their grouping.
            for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
                if (indices[i] < verts.size() && indices[i + 1] < verts.size() &&
                    indices[i + 2] < verts.size())
                    cmd.indices.insert(cmd.indices.end(), {indices[i], indices[i + 1], indices[i + 2]});
            }
        } else {
            AppendPage(cmd, page, verts, indices, m, mul);
        }
        if (cmd.indices.empty())
            return;
        // The material is applied last, when texture, clip, blend and geometry are already in the
        // command.
        if (const auto& material = graphic.GetMaterial())
            material->Apply(cmd);
        out_.Add(std::move(cmd));
    };

    int firstPage = verts.front().page;
    bool onePage =
        std::all_of(verts.begin(), verts.end(), [&](const UIVertex& v) { return v.page == firstPage; });
    if (onePage) {
        emit(firstPage, true);
        return;
    }
    // Pages are listed in order of first use. Triangles on pages 0, 1, 0 are emitted as 0, 0, 1,
    // so the mesh's own order holds only within a page.
    std::vector<int> pages;
    // A page found only through an incomplete or invalid triangle does no harm, because emit drops
    // a command without indices.
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        if (indices[i] < verts.size()) {
            int p = verts[indices[i]].page;
            if (std::find(pages.begin(), pages.end(), p) == pages.end())
                pages.push_back(p);
        }
    }
    for (int p : pages)
        emit(p, false);
}

}  // namespace engine::ui

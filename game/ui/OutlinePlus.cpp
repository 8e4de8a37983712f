/*
 * Outlines text in two stages. ModifyMesh grows each triangle by width_ and stores its original
 * texture rectangle in uv1; DrawOutline, registered under kShaderName, later trims the triangle
 * back to that rectangle and adds eight shifted copies in the outline colour. The trimmed distance
 * tells it how far to shift, so the growth in the first stage sets the outline's width in the
 * second. SetColor and SetWidth only store values; SetProps passes them to the material and
 * requests new vertices.
 */
#include "game/ui/OutlinePlus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"

using engine::DrawCommand;
using engine::DrawVertex;
using engine::Vec2;
using engine::Vec4;
using engine::ui::UIVertex;

namespace {

float Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Grows one triangle of a glyph quad by width units away from its centre, extending its texture
// coordinates at the same rate; uv1 receives the unexpanded texture rectangle.
void ExpandTriangle(UIVertex* t, float width) {
    const Vec2 p[3] = {{t[0].position.x, t[0].position.y},
                       {t[1].position.x, t[1].position.y},
                       {t[2].position.x, t[2].position.y}};
    const Vec2 uv[3] = {t[0].uv0, t[1].uv0, t[2].uv0};
    const Vec2 center = {(std::min({p[0].x, p[1].x, p[2].x}) + std::max({p[0].x, p[1].x, p[2].x})) * 0.5f,
                         (std::min({p[0].y, p[1].y, p[2].y}) + std::max({p[0].y, p[1].y, p[2].y})) * 0.5f};
    const Vec2 triX = {p[1].x - p[0].x, p[1].y - p[0].y};
    const Vec2 triY = {p[2].x - p[1].x, p[2].y - p[1].y};
    const Vec2 uvX = {uv[1].x - uv[0].x, uv[1].y - uv[0].y};
    const Vec2 uvY = {uv[2].x - uv[1].x, uv[2].y - uv[1].y};
    // Three corners of a rectangular quad already span its whole texture rectangle, so both
    // triangles of a glyph get the same box, stored as min x, min y, max x, max y.
    const Vec4 box = {std::min({uv[0].x, uv[1].x, uv[2].x}), std::min({uv[0].y, uv[1].y, uv[2].y}),
                      std::max({uv[0].x, uv[1].x, uv[2].x}), std::max({uv[0].y, uv[1].y, uv[2].y})};
    const float lenX = Length(triX), lenY = Length(triY);
    // A degenerate edge gives no rate to extend the texture at: such a triangle only gets its box.
    const bool degenerate = lenX == 0 || lenY == 0;
    // The sign restores the direction lost by dividing by an edge's length: an edge running toward
    // negative x has its texture step reversed as well.
    const float signX = triX.x > 0 ? 1.0f : -1.0f;
    const float signY = triY.y > 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 3; ++i) {
        t[i].uv1 = box;
        if (degenerate)
            continue;
        const float dx = p[i].x > center.x ? width : -width;
        const float dy = p[i].y > center.y ? width : -width;
        t[i].position.x += dx;
        t[i].position.y += dy;
        // The first edge is taken as horizontal and the second as vertical. With a 10-unit edge
        // spanning 0.1 of the texture and a width of 2, a vertex moving 2 outward has its
        // coordinate extended by 0.1 / 10 * 2 = 0.02.
        t[i].uv0.x += uvX.x / lenX * dx * signX + uvY.x / lenY * dy * signY;
        t[i].uv0.y += uvX.y / lenX * dx * signX + uvY.y / lenY * dy * signY;
    }
}

// The affine map from texture coordinates to screen positions of one triangle; false when its
// texture coordinates are collinear.
struct UvToScreen {
    float a = 0, b = 0, c = 0, d = 0;  // [a b; c d] applied to a texture-coordinate difference

    bool Solve(const DrawVertex& v0, const DrawVertex& v1, const DrawVertex& v2) {
        const float t1x = v1.uv.x - v0.uv.x, t1y = v1.uv.y - v0.uv.y;
        const float t2x = v2.uv.x - v0.uv.x, t2y = v2.uv.y - v0.uv.y;
        const float det = t1x * t2y - t2x * t1y;
        if (std::abs(det) < 1e-12f)
            return false;
        const float p1x = v1.position.x - v0.position.x, p1y = v1.position.y - v0.position.y;
        const float p2x = v2.position.x - v0.position.x, p2y = v2.position.y - v0.position.y;
        // Inverts the 2 x 2 matrix of texture edges, so applying the map to v1.uv - v0.uv gives
        // v1.position - v0.position, and likewise for v2.
        a = (p1x * t2y - p2x * t1y) / det;
        b = (p2x * t1x - p1x * t2x) / det;
        c = (p1y * t2y - p2y * t1y) / det;
        d = (p2y * t1x - p1y * t2x) / det;
        return true;
    }
    Vec2 Apply(Vec2 du) const { return {a * du.x + b * du.y, c * du.x + d * du.y}; }
};

// The CPU form of the outline shader: each grown triangle is cut back to the glyph's own texture
// rectangle (uv1), drawn in "_OutlineColor" at the eight offsets of the outline width, and the
// glyphs are drawn over all outlines.
void DrawOutline(const engine::Material& material, DrawCommand& command) {
    const engine::Color outline = material.GetColor("_OutlineColor", engine::Color::White());
    std::vector<DrawVertex> outlines, glyphs;
    for (std::size_t i = 0; i + 2 < command.indices.size(); i += 3) {
        std::array<DrawVertex, 3> t;
        bool valid = true;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t index = command.indices[i + k];
            valid = valid && index < command.vertices.size();
            if (valid)
                t[k] = command.vertices[index];
        }
        if (!valid)
            continue;
        UvToScreen map;
        // Without a map the triangle cannot be trimmed, so it is drawn unchanged among the glyphs
        // and gets no outline.
        if (!map.Solve(t[0], t[1], t[2])) {
            glyphs.insert(glyphs.end(), t.begin(), t.end());
            continue;
        }
        Vec2 reach;
        std::array<DrawVertex, 3> inner = t;
        for (DrawVertex& v : inner) {
            // The inner std::max keeps the upper bound at or above the lower one, as std::clamp
            // requires.
            const Vec2 clamped = {std::clamp(v.uv.x, v.uv1.x, std::max(v.uv1.x, v.uv1.z)),
                                  std::clamp(v.uv.y, v.uv1.y, std::max(v.uv1.y, v.uv1.w))};
            const Vec2 move = map.Apply({clamped.x - v.uv.x, clamped.y - v.uv.y});
            v.position = {v.position.x + move.x, v.position.y + move.y};
            v.uv = clamped;
            // A vertex 0.02 outside the box, at 10 units per 0.1 of texture, moves back by 2; the
            // largest such move on each axis becomes the outline offset.
            reach = {std::max(reach.x, std::abs(move.x)), std::max(reach.y, std::abs(move.y))};
        }
        for (int ox = -1; ox <= 1; ++ox) {
            for (int oy = -1; oy <= 1; ++oy) {
                if (ox == 0 && oy == 0)
                    continue;
                for (DrawVertex v : inner) {
                    v.position = {v.position.x + reach.x * static_cast<float>(ox),
                                  v.position.y + reach.y * static_cast<float>(oy)};
                    // Multiplying by the glyph's alpha makes the outline fade with its text.
                    v.color = {outline.r, outline.g, outline.b, outline.a * v.color.a};
                    outlines.push_back(v);
                }
            }
        }
        glyphs.insert(glyphs.end(), inner.begin(), inner.end());
    }
    // Outlines go first so that no glyph is covered by a neighbour's outline. A mapped triangle
    // adds 8 * 3 outline vertices and 3 glyph vertices, none of them shared, so the indices simply
    // count up.
    outlines.insert(outlines.end(), glyphs.begin(), glyphs.end());
    command.vertices = std::move(outlines);
    command.indices.resize(command.vertices.size());
    for (std::size_t i = 0; i < command.indices.size(); ++i)
        command.indices[i] = static_cast<std::uint32_t>(i);
}

}  // namespace

void OutlinePlus::RegisterShader() {
    if (!engine::ShaderRegistry::Has(kShaderName))
        engine::ShaderRegistry::Register(kShaderName, DrawOutline);
}

void OutlinePlus::Start() {
    // Registered first, so that the name is known when the material is created from it.
    RegisterShader();
    if (auto* text = GetGameObject().GetComponent<engine::ui::Text>())
        text->SetMaterial(engine::Material::Create(kShaderName));
    SetProps();
}

void OutlinePlus::SetProps() {
    auto* text = GetGameObject().GetComponent<engine::ui::Text>();
    if (!text)
        return;
    if (const auto& material = text->GetMaterial()) {
        material->SetColor("_OutlineColor", color_);
        material->SetInt("_OutlineWidth", width_);
    }
    // The width is built into the vertices, so a new material value alone would not change the
    // outline.
    text->SetVerticesDirty();
}

void OutlinePlus::ModifyMesh(engine::ui::VertexHelper& mesh) {
    std::vector<UIVertex> stream = mesh.GetTriangleStream();
    for (std::size_t i = 0; i + 2 < stream.size(); i += 3)
        ExpandTriangle(&stream[i], static_cast<float>(width_));
    mesh.SetTriangleStream(stream);
}

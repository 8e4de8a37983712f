/*
 * Turns an outline into triangles in a VertexHelper, either as a fan around the centre or as
 * strips between two offsets of the same path. Each fan or strip appends its own vertices and
 * indexes from the vertex count it found, so a mesh that already has content can be extended.
 * Neighbouring strips share positions but not vertices, which lets each have its own colours.
 */
#include "engine/ui/ShapeMesh.h"

namespace engine::ui {

namespace {

UIVertex At(Vec2 p, Color color) {
    UIVertex v;
    v.position = {p.x, p.y, 0};
    v.color = color;
    return v;
}

void AddStrip(VertexHelper& mesh, const std::vector<Vec2>& a, Color colorA, const std::vector<Vec2>& b,
              Color colorB, bool closed) {
    std::size_t n = std::min(a.size(), b.size());
    if (n < 2)
        return;
    auto base = static_cast<std::uint32_t>(mesh.CurrentVertCount());
    for (std::size_t i = 0; i < n; ++i) {
        mesh.AddVert(At(a[i], colorA));
        mesh.AddVert(At(b[i], colorB));
    }
    // With 4 closed points, segment 3 joins vertex pair 6, 7 back to pair 0, 1; an open strip
    // stops after segment 2.
    std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        auto j = static_cast<std::uint32_t>((i + 1) % n);
        auto k = static_cast<std::uint32_t>(i);
        mesh.AddTriangle(base + 2 * k, base + 2 * j, base + 2 * j + 1);
        mesh.AddTriangle(base + 2 * j + 1, base + 2 * k + 1, base + 2 * k);
    }
}

}  // namespace

void BuildShapeMesh(VertexHelper& mesh, const ShapeOutline& outline, Color color, float thickness,
                    float blur) {
    // Same colour at zero alpha, so a blur fades out without shifting towards another hue.
    Color clear = color;
    clear.a = 0;
    auto edge = outline.path(0);
    if (edge.size() < 2)
        return;
    if (thickness > 0) {
        auto inner = outline.path(-thickness);
        AddStrip(mesh, edge, color, inner, color, outline.closed);
        if (blur > 0)
            AddStrip(mesh, inner, color, outline.path(-thickness - blur), clear, outline.closed);
    } else {
        auto centre = static_cast<std::uint32_t>(mesh.CurrentVertCount());
        mesh.AddVert(At(outline.centre, color));
        for (const Vec2& p : edge)
            mesh.AddVert(At(p, color));
        auto n = static_cast<std::uint32_t>(edge.size());
        // A closed 4-point fan whose centre is vertex 0 ends with triangle 0, 4, 1.
        std::uint32_t segments = outline.closed ? n : n - 1;
        for (std::uint32_t i = 0; i < segments; ++i)
            mesh.AddTriangle(centre, centre + 1 + i, centre + 1 + (i + 1) % n);
    }
    if (blur > 0)
        AddStrip(mesh, edge, color, outline.path(blur), clear, outline.closed);
}

}  // namespace engine::ui

/*
 * Copies a mesh into world-space render geometry, filling in missing vertex data and dropping
 * triangles that cannot be drawn.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

bool MeshRenderer::BuildGeometry(RenderGeometry& out) {
    if (!mesh_ || mesh_->vertices.empty() || mesh_->indices.size() < 3)
        return false;
    const Mesh& mesh = *mesh_;
    const Mat4& toWorld = GetTransform().LocalToWorld();
    out.vertices.reserve(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        // Colour and uv lists may be shorter than the vertex list; each missing entry gets its own
        // default.
        out.vertices.push_back({toWorld.MultiplyPoint(mesh.vertices[i]),
                                i < mesh.colors.size() ? mesh.colors[i] : Color::White(),
                                i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{}});
    }
    const std::size_t count = mesh.vertices.size();
    // Leftover indices are ignored: seven make two triangles.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // One bad index drops its whole triangle, which keeps the rest in groups of three.
        if (a < count && b < count && c < count)
            out.indices.insert(out.indices.end(), {a, b, c});
    }
    return !out.indices.empty();
}

}  // namespace engine

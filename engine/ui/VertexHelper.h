#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/UIVertex.h"

namespace engine::ui {

// The mesh a graphic builds in its local space: vertices and a triangle index list. Quads added with
// AddQuad keep 4 vertices each (top-left, top-right, bottom-right, bottom-left), so a mesh effect can
// address glyph k's corners as vertices 4k..4k+3; the triangle stream gives 6 per quad.
class VertexHelper {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    int CurrentVertCount() const { return static_cast<int>(vertices_.size()); }
    int CurrentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const UIVertex& v) { vertices_.push_back(v); }
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices_.insert(indices_.end(), {a, b, c});
    }
    // Corners in the order top-left, top-right, bottom-right, bottom-left.
    void AddQuad(const UIVertex& tl, const UIVertex& tr, const UIVertex& br, const UIVertex& bl);
    void AddQuads(const UIQuadStream& quads);

    UIVertex GetVertex(int i) const { return vertices_.at(static_cast<std::size_t>(i)); }
    void SetVertex(int i, const UIVertex& v) { vertices_.at(static_cast<std::size_t>(i)) = v; }

    // Every triangle's three vertices in order (6 per quad: tl, tr, br, br, bl, tl).
    std::vector<UIVertex> GetTriangleStream() const;
    // Replaces the mesh with a triangle list.
    void SetTriangleStream(const std::vector<UIVertex>& stream);
    // Appends a triangle list.
    void AddTriangleStream(const std::vector<UIVertex>& stream);

    const std::vector<UIVertex>& Vertices() const { return vertices_; }
    std::vector<UIVertex>& MutableVertices() { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine::ui

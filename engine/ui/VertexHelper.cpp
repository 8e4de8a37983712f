/*
 * Builds an indexed triangle mesh and converts it to and from a flat triangle list. Quads share
 * their corners through the index list, while appended streams get one index per vertex.
 */
#include "engine/ui/VertexHelper.h"

namespace engine::ui {

void VertexHelper::AddQuad(const UIVertex& tl, const UIVertex& tr, const UIVertex& br, const UIVertex& bl) {
    // Taken before the insert, so the indices point at the new corners.
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), {tl, tr, br, bl});
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base + 2, base + 3, base);
}

void VertexHelper::AddQuads(const UIQuadStream& quads) {
    // Adding 3 to q, not subtracting it from the size, keeps an empty stream from wrapping round.
    for (std::size_t q = 0; q + 3 < quads.size(); q += 4)
        AddQuad(quads[q], quads[q + 1], quads[q + 2], quads[q + 3]);
}

std::vector<UIVertex> VertexHelper::GetTriangleStream() const {
    std::vector<UIVertex> stream;
    stream.reserve(indices_.size());
    for (std::uint32_t i : indices_) {
        if (i < vertices_.size())
            stream.push_back(vertices_[i]);
    }
    return stream;
}

void VertexHelper::SetTriangleStream(const std::vector<UIVertex>& stream) {
    Clear();
    AddTriangleStream(stream);
}

void VertexHelper::AddTriangleStream(const std::vector<UIVertex>& stream) {
    auto base = static_cast<std::uint32_t>(vertices_.size());
    // Drops an incomplete last triangle: 8 vertices keep 6.
    std::size_t whole = stream.size() / 3 * 3;
    vertices_.insert(vertices_.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(whole));
    for (std::uint32_t i = 0; i < whole; ++i)
        indices_.push_back(base + i);
}

}  // namespace engine::ui

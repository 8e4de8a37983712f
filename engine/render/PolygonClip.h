#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Keeps the part of a convex polygon where distance(vertex) >= 0; vertices made on the cut
// interpolate every attribute with lerp(a, b, t). The result is convex again (or empty).
template <class Vertex, class Distance, class Lerp>
void ClipPolygon(std::vector<Vertex>& polygon, Distance distance, Lerp lerp) {
    if (polygon.empty())
        return;
    std::vector<Vertex> out;
    out.reserve(polygon.size() + 2);
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vertex& a = polygon[i];
        const Vertex& b = polygon[(i + 1) % polygon.size()];
        float da = distance(a), db = distance(b);
        if (da >= 0)
            out.push_back(a);
        if ((da >= 0) != (db >= 0))
            out.push_back(lerp(a, b, da / (da - db)));
    }
    polygon = std::move(out);
}

// Appends a convex polygon as a triangle fan to vertex and index lists.
template <class Vertex, class Index>
void AppendFan(const std::vector<Vertex>& polygon, std::vector<Vertex>& vertices,
               std::vector<Index>& indices) {
    if (polygon.size() < 3)
        return;
    auto base = static_cast<Index>(vertices.size());
    vertices.insert(vertices.end(), polygon.begin(), polygon.end());
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        indices.push_back(base);
        indices.push_back(base + static_cast<Index>(i));
        indices.push_back(base + static_cast<Index>(i + 1));
    }
}

}  // namespace engine

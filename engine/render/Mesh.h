#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Triangles in an object's local space. colours and uvs are per vertex and may be left empty
// (white, and uv (0, 0)); uv (0, 0) is the texture's top-left corner. Indices out of range are
// skipped when drawing.
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Color> colors;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine

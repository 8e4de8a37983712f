#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/VertexHelper.h"

namespace engine::ui {

// Builds the mesh of an outline-defined shape from its edge path offset outward by d (negative d
// goes inward); every offset must give the same number of points. A solid shape is a fan from
// centre; with a thickness it is a band; blur adds a band that fades to clear outside (and inside
// a band).
struct ShapeOutline {
    std::function<std::vector<Vec2>(float offset)> path;
    Vec2 centre;
    // Closed paths join their last point to the first; open ones (a part of a circle) do not.
    bool closed = true;
};

void BuildShapeMesh(VertexHelper& mesh, const ShapeOutline& outline, Color color, float thickness,
                    float blur);

}  // namespace engine::ui

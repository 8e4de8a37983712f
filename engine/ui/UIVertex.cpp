/*
 * Splits a four-corner quad into two triangles along its top-left to bottom-right diagonal;
 * leftover vertices short of a quad are dropped.
 */
#include "engine/ui/UIVertex.h"

namespace engine::ui {

std::vector<UIVertex> QuadsToTriangles(const UIQuadStream& quads) {
    std::vector<UIVertex> triangles;
    triangles.reserve(quads.size() / 4 * 6);
    for (std::size_t q = 0; q + 3 < quads.size(); q += 4) {
        for (std::size_t corner : {0, 1, 2, 2, 3, 0})
            triangles.push_back(quads[q + corner]);
    }
    return triangles;
}

}  // namespace engine::ui

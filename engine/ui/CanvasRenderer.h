#pragma once

#include <cstdint>

#include "engine/render/DrawList.h"
#include "engine/ui/UIVertex.h"

namespace engine::ui {

class Canvas;
class Graphic;
struct UiState;

// Turns graphics into draw commands in screen pixels (top-left origin): the graphic's mesh through its
// world matrix, colours times its tint and the groups' alpha, the masks' clip, then the graphic's
// material. One command per texture page a graphic uses; sourceId is the graphic's game object's
// instance id. Overlay commands carry a running sequence as their key's tail, so they keep their
// order; camera canvases keep their plane distance there. Draw phase.
class CanvasRenderer {
public:
    CanvasRenderer(DrawList& out, float screenHeight) : out_(out), screenHeight_(screenHeight) {}

    void DrawCanvas(Canvas& canvas, DrawOrder order);
    void DrawGraphic(Graphic& graphic, const UiState& state, std::int64_t sortKey);

private:
    // The triangles of one texture page, their vertices renumbered.
    void AppendPage(DrawCommand& cmd, int page, const std::vector<UIVertex>& verts,
                    const std::vector<std::uint32_t>& indices, const Mat4& m, Color mul) const;

    DrawList& out_;
    float screenHeight_;
    std::uint32_t sequence_ = 0;
};

}  // namespace engine::ui

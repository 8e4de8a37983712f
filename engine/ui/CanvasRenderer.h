#pragma once

#include <cstdint>

#include "engine/render/DrawList.h"

namespace engine::ui {

class Canvas;
class Graphic;
struct UiState;

// Turns graphics into draw commands in screen pixels (top-left origin): the graphic's mesh through its
// world matrix, colours times its tint and the groups' alpha, the masks' clip. One command per texture
// page a graphic uses; sourceId is the graphic's game object's instance id. Draw phase.
class CanvasRenderer {
public:
    explicit CanvasRenderer(DrawList& out);

    // Rebuilds the meshes that are stale.
    void PrepareCanvas(Canvas& canvas);
    void DrawCanvas(Canvas& canvas);
    void DrawGraphic(Graphic& graphic, const UiState& state, std::int64_t sortKey);

private:
    DrawList& out_;
    float screenHeight_;
};

}  // namespace engine::ui

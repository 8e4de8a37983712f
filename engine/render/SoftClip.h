#pragma once

#include "engine/render/DrawList.h"

namespace engine {

// Linear blend of two draw vertices (position, colour and uv).
DrawVertex LerpVertex(const DrawVertex& a, const DrawVertex& b, float t);

// Rewrites a command with a soft clip so that its triangles lie inside the clip rectangle and their
// vertex alpha fades to zero across the soft edges. The triangles are cut where the fade starts, so
// the fade is exact along each axis; where two fades meet it is their product, interpolated across
// each piece. The clip stays enabled (a hard clip of the same rectangle is then harmless); the
// softness is cleared. Commands without a soft clip are left as they are.
void ApplySoftClip(DrawCommand& command);

}  // namespace engine

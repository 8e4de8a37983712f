#pragma once

#include "engine/core/Image.h"

namespace contentgen {

enum class ArtStyle { AuroraNight, SunsetTide, EmberCity };

// Paints a square illustration of `size` pixels. The drawing is defined on the unit square, so every
// size shows the same picture; larger sizes are simply sharper.
engine::Image PaintIllustration(ArtStyle style, int size);

}  // namespace contentgen

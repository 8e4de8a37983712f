#pragma once

#include "engine/core/Math.h"

namespace InLevel {

using engine::Clamp01;

// Colours closer than this (sum of squared component differences) count as one: chart colours are
// bytes, so anything this near is the same colour.
inline bool SameColor(engine::Color a, engine::Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 9.9999994e-11f;
}

}  // namespace InLevel

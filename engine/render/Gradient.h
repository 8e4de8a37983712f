#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct GradientColorKey {
    Color color;  // rgb used; alpha comes from the alpha keys
    float time = 0;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

// Blend interpolates between keys; Fixed holds each key's value up to its time.
enum class GradientMode { Blend, Fixed };

// Colour over a 0..1 position, with separate colour and alpha keys. Held flat before the first and
// after the last key; no keys at all read as opaque white.
class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);
    // A blend from one colour (at 0) to another (at 1), alpha included.
    static Gradient TwoColors(Color start, Color end);
    static Gradient Solid(Color color) { return TwoColors(color, color); }

    Color Evaluate(float time) const;
    const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys_; }
    GradientMode Mode() const { return mode_; }

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
    GradientMode mode_ = GradientMode::Blend;
};

}  // namespace engine

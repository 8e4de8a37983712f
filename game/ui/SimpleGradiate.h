#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Fills the image on its object with a two-colour gradient: a two-pixel texture stretched so that
// filtering blends from one pixel's centre to the other's; offsets widen the solid end bands.
class SimpleGradiate : public engine::Component {
public:
    bool isHorizontal = true;
    engine::Color startColor = engine::Color::White();
    engine::Color endColor = engine::Color::Black();
    float startOffset = 0;
    float endOffset = 0;

    void SetColor(engine::Color start, engine::Color end);
    void Apply();

protected:
    void Start() override { Apply(); }
};

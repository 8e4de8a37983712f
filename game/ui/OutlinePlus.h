#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

// Outlines the glyphs of the text widget on its object. Each glyph quad grows by Width on every
// side with its texture coordinates extended alike, and carries its own texture rectangle in uv1;
// the "UI/OutlinePlus" shader draws the glyph from that rectangle and the outline copies around it.
class OutlinePlus : public engine::Component, public engine::ui::IMeshModifier {
public:
    static constexpr const char* kShaderName = "UI/OutlinePlus";

    engine::Color GetColor() const { return color_; }
    void SetColor(engine::Color color) { color_ = color; }
    int Width() const { return width_; }
    void SetWidth(int width) { width_ = width; }

    // Hands Color and Width to the material and rebuilds the glyphs.
    void SetProps();
    void ModifyMesh(engine::ui::VertexHelper& mesh) override;

    // Registers the "UI/OutlinePlus" shader effect once (main thread, outside frames or at start).
    static void RegisterShader();

protected:
    void Start() override;

private:
    engine::Color color_ = engine::Color::White();
    int width_ = 1;
};

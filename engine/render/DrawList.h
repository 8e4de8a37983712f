#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// One vertex in screen pixels: origin top-left, y down.
struct DrawVertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

// Axis-aligned clip in screen pixels; softness fades the edges over that many pixels.
struct DrawClip {
    bool enabled = false;
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 softness{};
    constexpr bool operator==(const DrawClip&) const = default;
};

enum class BlendMode { Alpha, Additive };

// Triangles with one texture (none = plain colour), colour, clip and sort key.
struct DrawCommand {
    TexturePtr texture;
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    DrawClip clip;
    BlendMode blend = BlendMode::Alpha;
    // Lower draws first; equal keys keep their submission order.
    std::int64_t sortKey = 0;
    // Which object submitted it, for tests and debugging (0 when unknown).
    std::uint64_t sourceId = 0;
};

// Built anew every frame from cameras, renderers and canvases; back ends draw it, tests read it.
class DrawList {
public:
    void Clear() { commands_.clear(); }
    DrawCommand& Add(DrawCommand command) {
        commands_.push_back(std::move(command));
        return commands_.back();
    }
    // Stable sort by key.
    void Sort();
    const std::vector<DrawCommand>& Commands() const { return commands_; }
    std::vector<DrawCommand>& MutableCommands() { return commands_; }

private:
    std::vector<DrawCommand> commands_;
};

}  // namespace engine

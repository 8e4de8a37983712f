#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// A colour channel in 0..1 as a byte (clamped, rounded; NaN gives 0).
inline std::uint8_t ColorChannelByte(float value) {
    if (!(value > 0))
        return 0;
    return static_cast<std::uint8_t>(std::min(value, 1.0f) * 255.0f + 0.5f);
}

// One vertex in screen pixels: origin top-left, y down. uv (0, 0) is the texture's top-left corner.
// uv1 carries per-vertex data for a material's shader effect (a glyph's own texture rectangle for
// an outline); back ends ignore it.
struct DrawVertex {
    Vec2 position;
    Color color;
    Vec2 uv;
    Vec4 uv1{};
};

// Axis-aligned clip in screen pixels; softness fades the inner edges over that many pixels
// (x for the left and right edges, y for the top and bottom ones).
struct DrawClip {
    bool enabled = false;
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 softness{};
    constexpr bool operator==(const DrawClip&) const = default;
    constexpr bool Soft() const { return enabled && (softness.x > 0 || softness.y > 0); }
};

// Alpha: src over dst. Additive: dst + src × alpha. Opaque: src replaces dst (camera clears).
enum class BlendMode { Alpha, Additive, Opaque };

// Triangles with one texture (none = plain colour), colour, clip and sort key.
struct DrawCommand {
    TexturePtr texture;
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    DrawClip clip;
    BlendMode blend = BlendMode::Alpha;
    // Lower draws first; equal keys keep their submission order. Build it with DrawOrder.
    std::int64_t sortKey = 0;
    // Instance id of the game object that submitted it, for tests and debugging (0 when unknown).
    std::uint64_t sourceId = 0;
};

// Where a command goes in the frame. Packed into DrawCommand::sortKey, most significant first:
// stage (8 bits), sorting layer (8 bits), sorting order (16 bits), tail (31 bits).
//   stage: 0 .. kLastCameraStage are the cameras in drawing order (lowest depth first); their
//          renderers and camera-space canvases go there. kOverlayStage is for screen overlays,
//          drawn after every camera.
//   tail:  order within the same layer and order: renderers use TailForDistance (farther first),
//          canvases their element sequence.
// Values outside a field's range are clamped into it.
struct DrawOrder {
    static constexpr int kLastCameraStage = 254;
    static constexpr int kOverlayStage = 255;
    static constexpr std::uint32_t kMaxTail = 0x7FFFFFFFu;

    int stage = 0;
    int sortingLayer = 0;    // -128 .. 127
    int sortingOrder = 0;    // -32768 .. 32767
    std::uint32_t tail = 0;  // 0 .. kMaxTail

    std::int64_t Key() const;
    // The lowest key of a stage: a camera's clear goes there.
    static std::int64_t StageStart(int stage);
    // Farther (larger distance) gives a smaller tail, so it draws first; negative counts as 0.
    static std::uint32_t TailForDistance(float distance);
    // Unpacks a key (for tests and debugging).
    static DrawOrder FromKey(std::int64_t key);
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
    std::size_t Size() const { return commands_.size(); }

private:
    std::vector<DrawCommand> commands_;
};

}  // namespace engine

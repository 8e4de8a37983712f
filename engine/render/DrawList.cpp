/*
 * Packs a command's place in the frame into one integer, so ordering the whole list is a plain
 * number sort. Submitters build keys with Key, using TailForDistance where depth decides, and Sort
 * runs once the commands are in. The fields fill bits 0 to 62; the clear sign bit keeps signed
 * comparison in field order.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {
namespace {
constexpr int kStageShift = 55;
constexpr int kLayerShift = 47;
constexpr int kOrderShift = 31;
}  // namespace

std::int64_t DrawOrder::Key() const {
    auto stageBits = static_cast<std::uint64_t>(std::clamp(stage, 0, kOverlayStage));
    // The offset keeps negatives in order: layer -1 packs as 127, just below layer 0 at 128.
    auto layerBits = static_cast<std::uint64_t>(std::clamp(sortingLayer, -128, 127) + 128);
    auto orderBits = static_cast<std::uint64_t>(std::clamp(sortingOrder, -32768, 32767) + 32768);
    auto tailBits = static_cast<std::uint64_t>(std::min(tail, kMaxTail));
    return static_cast<std::int64_t>((stageBits << kStageShift) | (layerBits << kLayerShift) |
                                     (orderBits << kOrderShift) | tailBits);
}

std::int64_t DrawOrder::StageStart(int stage) {
    return DrawOrder{stage, -128, -32768, 0}.Key();
}

std::uint32_t DrawOrder::TailForDistance(float distance) {
    // Written negated so that NaN joins zero and negatives at the last-drawn end.
    if (!(distance > 0))
        return kMaxTail;
    // Distance 1 gives tail 0x407FFFFF and distance 2 the smaller 0x3FFFFFFF; infinity goes below
    // every finite distance.
    if (std::isinf(distance))
        return 0;
    // Bit patterns of positive floats grow with their value.
    return kMaxTail - std::bit_cast<std::uint32_t>(distance);
}

DrawOrder DrawOrder::FromKey(std::int64_t key) {
    auto bits = static_cast<std::uint64_t>(key);
    DrawOrder order;
    order.stage = static_cast<int>((bits >> kStageShift) & 0xFF);
    order.sortingLayer = static_cast<int>((bits >> kLayerShift) & 0xFF) - 128;
    order.sortingOrder = static_cast<int>((bits >> kOrderShift) & 0xFFFF) - 32768;
    order.tail = static_cast<std::uint32_t>(bits & kMaxTail);
    return order;
}

void DrawList::Sort() {
    std::stable_sort(commands_.begin(), commands_.end(),
                     [](const DrawCommand& a, const DrawCommand& b) { return a.sortKey < b.sortKey; });
}

}  // namespace engine

#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine::geometry {

constexpr int kLayerCount = 32;
constexpr int kDefaultLayer = 0;
constexpr int kUiLayer = 5;

// A set of layers, one bit per layer index.
struct LayerMask {
    std::uint32_t bits = 0xFFFFFFFFu;

    static constexpr LayerMask All() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask None() { return {0}; }
    static constexpr LayerMask Of(int layer) {
        return {layer >= 0 && layer < kLayerCount ? 1u << layer : 0u};
    }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (bits >> layer & 1u);
    }
    constexpr LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

// Names of the layers: "Default" is 0 and "UI" is 5 from the start; more can be named.
class LayerTable {
public:
    LayerTable();

    // -1 for a name no layer has.
    int Index(std::string_view name) const;
    // Names the lowest free layer and returns its index; a name already given returns its
    // layer; -1 for an empty name or when all layers are named.
    int Add(std::string_view name);
    // Empty for a layer without a name.
    std::string_view Name(int layer) const;
    // The layers of the names given; names no layer has add nothing.
    LayerMask Mask(std::initializer_list<std::string_view> names) const;

private:
    std::array<std::string, kLayerCount> names_;
};

}  // namespace engine::geometry

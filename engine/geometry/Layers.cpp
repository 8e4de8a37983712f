/*
 * Keeps layer names in a fixed array where an empty string marks a free layer, and turns names
 * into indices and masks.
 */
#include "engine/geometry/Layers.h"

namespace engine::geometry {

LayerTable::LayerTable() {
    names_[kDefaultLayer] = "Default";
    names_[kUiLayer] = "UI";
}

int LayerTable::Index(std::string_view name) const {
    // Without this check an empty name would match the first free layer.
    if (name.empty())
        return -1;
    for (int i = 0; i < kLayerCount; ++i) {
        if (names_[i] == name)
            return i;
    }
    return -1;
}

int LayerTable::Add(std::string_view name) {
    if (name.empty())
        return -1;
    if (const int existing = Index(name); existing >= 0)
        return existing;
    // On a fresh table, new names get 1, 2, 3, 4 and then 6, as 5 is taken.
    for (int i = 0; i < kLayerCount; ++i) {
        if (names_[i].empty()) {
            names_[i] = name;
            return i;
        }
    }
    return -1;
}

std::string_view LayerTable::Name(int layer) const {
    if (layer < 0 || layer >= kLayerCount)
        return {};
    return names_[layer];
}

LayerMask LayerTable::Mask(std::initializer_list<std::string_view> names) const {
    LayerMask mask = LayerMask::None();
    for (std::string_view name : names)
        mask = mask | LayerMask::Of(Index(name));
    return mask;
}

}  // namespace engine::geometry

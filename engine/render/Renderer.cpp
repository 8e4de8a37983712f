/*
 * Enters a renderer in the registry while it is enabled and sorts it by its object's position by
 * default.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

Vec3 Renderer::SortPoint() const {
    return GetTransform().Position();
}

void Renderer::OnEnable() {
    RenderRegistry::AddRenderer(this);
}

void Renderer::OnDisable() {
    RenderRegistry::RemoveRenderer(this);
    // BuildDrawList resets this flag only for registered renderers, so a disabled one would
    // otherwise stay marked visible.
    visible_ = false;
}

}  // namespace engine

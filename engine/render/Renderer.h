#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

// A vertex in world space; uv (0, 0) is the texture's top-left corner.
struct WorldVertex {
    Vec3 position;
    Color color;
    Vec2 uv;
};

// Triangles a renderer hands to the render system, in world space.
struct RenderGeometry {
    TexturePtr texture;
    std::vector<WorldVertex> vertices;
    std::vector<std::uint32_t> indices;
    void Clear() {
        texture.reset();
        vertices.clear();
        indices.clear();
    }
};

// Base of everything a camera draws. While it is enabled on an active object the render system
// asks it for its geometry once per frame (Draw phase) and every camera whose culling mask holds
// its object's layer draws it. Within a camera, renderers sort by sorting layer, then sorting
// order, then distance (farther first), then the order in which they were enabled.
// Subclasses that override OnEnable or OnDisable call the base.
class Renderer : public Component {
public:
    int SortingLayer() const { return sortingLayer_; }
    void SetSortingLayer(int layer) { sortingLayer_ = layer; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // Shared: a change of the material shows on every renderer that holds it. None: vertex
    // colours and the geometry's own texture, alpha blended.
    const MaterialPtr& GetMaterial() const { return material_; }
    void SetMaterial(MaterialPtr material) { material_ = std::move(material); }

    // True when some camera drew it in the last frame built (not off screen, not of zero size).
    bool IsVisible() const { return visible_; }

    // World-space triangles of this frame; false when there is nothing to draw.
    virtual bool BuildGeometry(RenderGeometry& out) = 0;
    // The point its distance to a camera is measured from: its object's world position.
    virtual Vec3 SortPoint() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    int sortingLayer_ = 0;
    int sortingOrder_ = 0;
    MaterialPtr material_;
    bool visible_ = false;
};

}  // namespace engine

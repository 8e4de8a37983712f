#pragma once

#include <memory>

#include "engine/render/DrawList.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace engine {
class Material;
}

namespace engine::ui {

class Canvas;
class Graphic;

// A component beside a graphic that rewrites its mesh each time the graphic rebuilds (outlines,
// gradients, glyph re-layout). Modifiers run in the order they sit on the object.
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& mesh) = 0;
};

// Lets a component refuse ray-cast hits at some points of its rectangle.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vec2 screenPoint) = 0;
};

// Something drawn on a canvas. It builds its mesh in local space when something made it dirty (at
// the latest when the canvas is drawn), runs the mesh modifiers, and is drawn in hierarchy order.
class Graphic : public UIBehaviour {
public:
    unsigned UiRoles() const override { return kGraphic; }
    Color GetColor() const { return color_; }
    void SetColor(Color c);
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }
    // A colour multiplied in at drawing without rebuilding (selectable transitions, toggles).
    Color Tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    BlendMode Blend() const { return blend_; }
    void SetBlend(BlendMode mode) { blend_ = mode; }

    // A material for back ends that draw with shaders; the default UI drawing ignores it.
    const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> material);

    Canvas* GetCanvas() const;

    void SetVerticesDirty() { verticesDirty_ = true; }
    void SetLayoutDirty();
    void SetMaterialDirty() { ++materialVersion_; }
    void SetAllDirty() {
        SetVerticesDirty();
        SetLayoutDirty();
        SetMaterialDirty();
    }
    bool VerticesDirty() const { return verticesDirty_; }

    // Rebuilds the mesh if dirty: OnPopulateMesh, then every enabled mesh modifier (Layout or Draw phase).
    void Rebuild();
    // The mesh in local space as of the last rebuild.
    const VertexHelper& Mesh() const { return mesh_; }
    // Bumps on each rebuild.
    std::uint64_t MeshVersion() const { return meshVersion_; }
    std::uint64_t MaterialVersion() const { return materialVersion_; }

    // The texture vertices of this page sample (page 0 for single-texture graphics); null draws
    // plain colour.
    virtual TexturePtr MainTexture() const { return nullptr; }
    virtual TexturePtr PageTexture(int page) const {
        (void)page;
        return MainTexture();
    }

    // Called before each draw so a graphic can notice what makes its mesh stale (texts: the atlas
    // moved its glyphs, the canvas scale changed). Draw phase.
    virtual void PrepareForDraw() {}

    // Whether a screen point hits this graphic: inside its rectangle and accepted by every raycast
    // filter on the object.
    virtual bool Raycast(Vec2 screenPoint);

protected:
    // Fills the mesh; the default is one quad over the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& mesh);
    // A quad over r in the graphic's colour; uv holds the texture coordinates of its top-left (x, y)
    // and bottom-right (z, w) corners.
    void AddRectQuad(VertexHelper& mesh, const Rect& r, Vec4 uv) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformParentChanged() override;

private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycastTarget_ = true;
    BlendMode blend_ = BlendMode::Alpha;
    std::shared_ptr<Material> material_;
    VertexHelper mesh_;
    bool verticesDirty_ = true;
    std::uint64_t meshVersion_ = 0;
    std::uint64_t materialVersion_ = 1;
};

}  // namespace engine::ui

/*
 * Keeps a graphic's local mesh and the flags and counters that tell when it is out of date.
 * Setters and transform callbacks only mark things dirty; Rebuild later fills the mesh, lets the
 * modifiers rewrite it and raises the version. Layout changes are passed on to LayoutRebuilder.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Graphic::SetColor(Color c) {
    if (c == color_)
        return;
    color_ = c;
    SetVerticesDirty();
}

void Graphic::SetMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    SetMaterialDirty();
}

// Searches from the graphic's own object upwards, skipping disabled canvases, and returns null
// when none is found.
Canvas* Graphic::GetCanvas() const {
    for (const GameObject* go = &GetGameObject(); go; go = go->Parent()) {
        for (auto& c : go->Components()) {
            auto* canvas = dynamic_cast<Canvas*>(c.get());
            if (canvas && canvas->IsActiveAndEnabled())
                return canvas;
        }
    }
    return nullptr;
}

void Graphic::SetLayoutDirty() {
    if (auto* rt = GetRectTransform())
        LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void Graphic::Rebuild() {
    if (!verticesDirty_)
        return;
    // Cleared before the build, so a change that marks the vertices dirty during it is kept for
    // the next rebuild.
    verticesDirty_ = false;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    for (auto& c : GetGameObject().Components()) {
        auto* modifier = dynamic_cast<IMeshModifier*>(c.get());
        if (modifier && c->IsActiveAndEnabled())
            modifier->ModifyMesh(mesh_);
    }
    ++meshVersion_;
}

void Graphic::AddRectQuad(VertexHelper& mesh, const Rect& r, Vec4 uv) const {
    auto corner = [&](float x, float y, float u, float v) {
        UIVertex vert;
        vert.position = {x, y, 0};
        vert.color = color_;
        vert.uv0 = {u, v};
        return vert;
    };
    // Corners run from top-left clockwise. With y pointing up, the top edge is YMax and takes
    // uv.y.
    mesh.AddQuad(corner(r.x, r.YMax(), uv.x, uv.y), corner(r.XMax(), r.YMax(), uv.z, uv.y),
                 corner(r.XMax(), r.y, uv.z, uv.w), corner(r.x, r.y, uv.x, uv.w));
}

void Graphic::OnPopulateMesh(VertexHelper& mesh) {
    if (auto* rt = GetRectTransform())
        AddRectQuad(mesh, rt->GetRect(), {0, 0, 1, 1});
}

// One enabled filter that refuses the point is enough to reject the hit. Without filters the
// rectangle alone decides.
bool Graphic::Raycast(Vec2 screenPoint) {
    auto* rt = GetRectTransform();
    if (!rt || !rt->ContainsWorldPoint(screenPoint))
        return false;
    for (auto& c : GetGameObject().Components()) {
        auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get());
        if (filter && c->IsActiveAndEnabled() && !filter->IsRaycastLocationValid(screenPoint))
            return false;
    }
    return true;
}

void Graphic::OnEnable() {
    SetAllDirty();
}

void Graphic::OnDisable() {
    SetLayoutDirty();
}

void Graphic::OnRectTransformDimensionsChange() {
    SetVerticesDirty();
    SetLayoutDirty();
}

void Graphic::OnTransformParentChanged() {
    SetAllDirty();
}

}  // namespace engine::ui

#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws a mesh placed by its object's transform; the material supplies the texture ("_MainTex").
class MeshRenderer : public Renderer {
public:
    const MeshPtr& GetMesh() const { return mesh_; }
    void SetMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }

    bool BuildGeometry(RenderGeometry& out) override;

private:
    MeshPtr mesh_;
};

}  // namespace engine

#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/content/LayeredImageDocument.h"
#include "engine/core/Component.h"
#include "engine/core/Image.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"

// A development view of a layered image document: one UI rectangle per layer, placed and sized
// like the layer, with an image of its pixels and its visibility, so artists can check a screen
// design in the game. Nothing in the game loads a document; a reader hands one to `psd`.
class UIPSDViewer : public engine::Component {
public:
    // The document's source asset; not read in this build.
    engine::Ref<engine::Object> asset;
    std::shared_ptr<engine::ILayeredImageDocument> psd;
    engine::Ref<engine::ui::RectTransform> rectTransform;
    std::vector<engine::SpritePtr> sprites;
    bool createTexture = true;
    bool drawGimzos = true;
    // Not read in this build.
    bool replaceByName = false;

    // Both release the current document.
    void LoadDocument();
    void UnLoadDocument();
    // Clears the tree and mirrors the document's layers under the viewer's rectangle.
    void CreateTextures();
    // Drops the layer images and destroys every child object of the rectangle, last first.
    void DestoryTextures();

    // The edges of every rectangle under the viewer in world space, for a debug overlay; empty
    // when drawGimzos is off.
    std::vector<std::pair<engine::Vec3, engine::Vec3>> GizmoLines() const;

    // The layer's pixels as an upright picture: red, green and blue from the samples, alpha the
    // opacity times the sample's alpha, rounded half to even. A layer whose channel count or sample
    // buffer does not match its size gives nothing.
    static std::optional<engine::Image> LayerImage(const engine::LayeredImageLayer& layer);

    // Deeper nesting than this is refused: a document must not exhaust the stack.
    static constexpr int kMaxDepth = 64;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void BuildLayers(const std::vector<engine::LayeredImageLayer>& layers, engine::GameObject* parent,
                     engine::Vec3 viewerPosition, engine::Vec2 viewerSize, int depth);
};

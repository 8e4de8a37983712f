/*
 * Mirrors a layered document as a tree of UI rectangles below the viewer's own. CreateTextures
 * clears the old tree, sizes the viewer to the document and calls BuildLayers, which recurses
 * through the layers and asks LayerImage for each picture. The document in psd has to be set
 * before CreateTextures is called, otherwise only the clearing happens. The sprites list holds the
 * created sprites until the next clearing, and GizmoLines walks whatever tree exists at that
 * moment.
 */
#include "game/ui/UIPSDViewer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

using engine::GameObject;
using engine::LayeredImageLayer;
using engine::Vec2;
using engine::Vec3;
using engine::ui::RectTransform;

void UIPSDViewer::Awake() {
    // The engine cannot swap an object's transform, so a viewer on a plain object has none.
    rectTransform = dynamic_cast<RectTransform*>(&GetTransform());
    // The component stays in place after the warning, so the methods that use rectTransform test
    // it for empty first.
    if (!rectTransform)
        engine::Log::Warning("UIPSDViewer on `" + GetGameObject().Name() + "` needs a UI rectangle.");
}

void UIPSDViewer::OnDestroy() {
    UnLoadDocument();
    DestoryTextures();
}

void UIPSDViewer::LoadDocument() {
    UnLoadDocument();
}

// The document is disposed before the pointer is dropped. As psd is shared, another holder would
// keep the object but find it disposed.
void UIPSDViewer::UnLoadDocument() {
    if (psd)
        psd->Dispose();
    psd.reset();
}

void UIPSDViewer::DestoryTextures() {
    sprites.clear();
    auto* rect = rectTransform.Get();
    if (!rect)
        return;
    const auto& children = rect->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        GameObject::Destroy(&(*it)->GetGameObject());
}

// Clearing comes before the checks, so calling this without a document leaves an empty viewer
// instead of the previous design.
void UIPSDViewer::CreateTextures() {
    DestoryTextures();
    auto* rect = rectTransform.Get();
    if (!psd || !rect)
        return;
    // The viewer takes the document's size first because BuildLayers receives rect->Size() and
    // measures layer offsets from its edges.
    rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, static_cast<float>(psd->Width()));
    rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, static_cast<float>(psd->Height()));
    sprites = {};
    BuildLayers(psd->Layers(), &GetGameObject(), rect->Position(), rect->Size(), 0);
}

void UIPSDViewer::BuildLayers(const std::vector<LayeredImageLayer>& layers, GameObject* parent,
                              Vec3 viewerPosition, Vec2 viewerSize, int depth) {
    // Top-level layers have depth 0, so levels 0 to 63 are built.
    if (depth >= kMaxDepth) {
        engine::Log::Warning("UIPSDViewer: layers nested deeper than " + std::to_string(kMaxDepth) +
                             " are left out.");
        return;
    }
    for (const auto& layer : layers) {
        auto* object = GameObject::Create<RectTransform>(layer.name);
        auto* rect = static_cast<RectTransform*>(&object->GetTransform());
        float width = static_cast<float>(layer.width);
        float height = static_cast<float>(layer.height);
        // Document rows run downwards from the top; the canvas runs upwards.
        rect->SetAnchoredPosition(
            {viewerPosition.x - viewerSize.x / 2 + width / 2 + static_cast<float>(layer.left),
             viewerPosition.y - viewerSize.y / 2 + viewerSize.y -
                 (height / 2 + static_cast<float>(layer.top))});
        rect->SetSizeDelta({width, height});
        object->SetParent(parent, true);
        if (layer.HasPixels() && createTexture) {
            if (auto pixels = LayerImage(layer)) {
                auto texture = std::make_shared<engine::Texture>(std::move(*pixels));
                texture->SetName(layer.name);
                auto sprite = engine::Sprite::Create(texture, {0, 0, width, height}, {0, 0});
                object->AddComponent<engine::ui::Image>()->SetSprite(sprite);
                sprites.push_back(sprite);
            } else {
                engine::Log::Warning("UIPSDViewer: layer `" + layer.name +
                                     "` has pixel data that does not match its size; shown without image.");
            }
        }
        // Nested layers get the same viewer position and size, not their parent's, since their
        // left and top are taken as document coordinates at every depth.
        BuildLayers(layer.children, object, viewerPosition, viewerSize, depth + 1);
        // A layer without a visibility value is shown. Hidden layers are still built with all
        // their children, so they can be switched on later.
        object->SetActive(layer.visible.value_or(true));
    }
}

std::optional<engine::Image> UIPSDViewer::LayerImage(const LayeredImageLayer& layer) {
    const int c = layer.channelCount;
    // Rejecting sizes of zero or less here matters for the casts below, where a negative int would
    // turn into a huge unsigned number.
    if (c < 3 || c > 5 || layer.width <= 0 || layer.height <= 0)
        return std::nullopt;
    // Sizes come from the document: check the product before trusting the sample buffer.
    const auto pixels = static_cast<std::uint64_t>(layer.width) * static_cast<std::uint64_t>(layer.height);
    // With the pixel count held to 32 bits, multiplying by at most 5 channels cannot overflow 64
    // bits, so the comparison with the buffer size is exact.
    if (pixels > std::numeric_limits<std::uint32_t>::max() ||
        layer.samples.size() != pixels * static_cast<std::uint64_t>(c))
        return std::nullopt;
    // Alpha is the last sample of a pixel with four or five channels. With five, the sample at
    // index 3 is not used.
    const int alphaIndex = c == 4 ? 3 : c == 5 ? 4 : -1;
    // An infinite or NaN opacity counts as fully opaque, which keeps NaN away from the clamp and
    // the integer cast.
    const float opacity = std::isfinite(layer.opacity) ? layer.opacity : 1.0f;
    engine::Image image(layer.width, layer.height);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* sample = &layer.samples[i * static_cast<std::size_t>(c)];
        std::uint8_t* out = &image.rgba[i * 4];
        // The first and third samples change places, as the picture stores red first.
        out[0] = sample[2];
        out[1] = sample[1];
        out[2] = sample[0];
        if (alphaIndex < 0) {
            // A three-channel layer makes an RGB texture, which has no alpha to carry the opacity.
            out[3] = 255;
        } else {
            // Opacity 0.5 with sample 255 gives 127.5 and rounds to 128, while sample 5 gives 2.5
            // and rounds to 2. An opacity above 1 can pass 255, hence the clamp.
            float alpha = std::nearbyint(opacity * static_cast<float>(sample[alphaIndex]));
            out[3] = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 255.0f));
        }
    }
    return image;
}

std::vector<std::pair<Vec3, Vec3>> UIPSDViewer::GizmoLines() const {
    std::vector<std::pair<Vec3, Vec3>> lines;
    auto* root = rectTransform.Get();
    if (!drawGimzos || !root)
        return lines;
    // The stack is filled in reverse so that the first child is popped first, giving parents
    // before children and siblings in order. The viewer's own rectangle is not included.
    std::vector<engine::Transform*> pending(root->Children().rbegin(), root->Children().rend());
    while (!pending.empty()) {
        engine::Transform* t = pending.back();
        pending.pop_back();
        if (auto* rect = dynamic_cast<RectTransform*>(t)) {
            auto corners = rect->WorldCorners();
            for (int i = 0; i < 4; ++i)
                lines.emplace_back(corners[i], corners[(i + 1) % 4]);
        }
        // Children are followed even below a transform that is no rectangle, and active state is
        // not tested, so hidden layers are outlined too.
        pending.insert(pending.end(), t->Children().rbegin(), t->Children().rend());
    }
    return lines;
}

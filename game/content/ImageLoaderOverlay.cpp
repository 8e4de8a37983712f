/*
 * Builds the child object that repeats what an image loader's bound target draws.
 * BuildImageLoaderOverlay picks the target, creates a child with the matching kind of transform,
 * copies the drawing settings through the CopyDrawing overload for that target and adds a loader
 * that starts with the source's code. The child hangs under the source's own object, and the
 * caller gets the new loader back.
 */
#include "game/content/ImageLoaderOverlay.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

// Just in front of the loader's own picture.
constexpr engine::Vec3 kInFront{0, 0, -0.000001f};

// The settings go over one by one through getters and setters, so a drawing property added to the
// component shows in the overlay once it is listed here as well.
void CopyDrawing(const engine::ui::Image& from, engine::ui::Image& to) {
    to.SetSprite(from.GetSprite());
    to.SetType(from.Type());
    to.SetPreserveAspect(from.PreserveAspect());
    to.SetFillCenter(from.FillCenter());
    to.SetFillMethod(from.GetFillMethod());
    to.SetFillAmount(from.FillAmount());
    to.SetFillClockwise(from.FillClockwise());
    to.SetFillOrigin(from.GetFillOrigin());
    to.SetPixelsPerUnitMultiplier(from.PixelsPerUnitMultiplier());
    to.SetColor(from.GetColor());
    to.SetTint(from.Tint());
    to.SetBlend(from.Blend());
    to.SetMaterial(from.GetMaterial());
    to.SetRaycastTarget(from.RaycastTarget());
    to.SetEnabled(from.Enabled());
}

void CopyDrawing(const engine::SpriteRenderer& from, engine::SpriteRenderer& to) {
    to.SetSprite(from.GetSprite());
    to.SetColor(from.GetColor());
    to.SetFlipX(from.FlipX());
    to.SetFlipY(from.FlipY());
    to.SetDrawMode(from.DrawMode());
    to.SetSize(from.Size());
    to.SetSortingLayer(from.SortingLayer());
    to.SetSortingOrder(from.SortingOrder());
    to.SetMaterial(from.GetMaterial());
    to.SetEnabled(from.Enabled());
}

}  // namespace

AddressableImageLoader* BuildImageLoaderOverlay(AddressableImageLoader& source) {
    engine::ui::Image* image = source.TargetImage();
    engine::SpriteRenderer* renderer = source.TargetSpriteRenderer();
    if (!image && !renderer)
        return nullptr;

    engine::GameObject& parent = source.GetGameObject();
    // Built whole before anything on it awakes, so its loader starts with the settings below.
    engine::ConstructionScope scope;
    const std::string name = parent.Name() + "(Clone)";
    engine::GameObject* copy = nullptr;
    // The pivot and anchors below exist on a RectTransform, so the child gets one when the parent
    // has one; any other parent gets a child with the default transform.
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(&parent.GetTransform())) {
        copy = engine::GameObject::Create<engine::ui::RectTransform>(name, &parent);
        auto& copyRect = static_cast<engine::ui::RectTransform&>(copy->GetTransform());
        // The parent's rectangle exactly: its size through the anchors, its pivot at the same point.
        copyRect.SetPivot(rect->Pivot());
        copyRect.Stretch();
    } else {
        copy = engine::GameObject::Create(name, &parent);
    }
    copy->SetLayer(parent.Layer());
    copy->GetTransform().SetLocalPosition(kInFront);

    // The image wins: a loader bound to both an image and a sprite renderer gets an overlay of its
    // image alone.
    if (image)
        CopyDrawing(*image, *copy->AddComponent<engine::ui::Image>());
    else
        CopyDrawing(*renderer, *copy->AddComponent<engine::SpriteRenderer>());
    auto* loader = copy->AddComponent<AddressableImageLoader>();
    loader->disappearBeforeLoaded = source.disappearBeforeLoaded;
    loader->SetInitialCode(source.Code());
    return loader;
}

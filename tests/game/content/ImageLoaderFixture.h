#pragma once

#include <string>

#include "engine/core/App.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/content/AddressableImageLoader.h"
#include "tests/game/content/AssetStoreFixture.h"

// Image loaders on a canvas over the scripted content service. Three sprites are listed under
// illustration keys; "illustration.broken" is listed but fails to load.
class ImageLoaderFixture : public AssetStoreFixture {
protected:
    ImageLoaderFixture();

    // A loader on a 300 x 200 image, built as a scene builder does: fields set before it awakes.
    template <class TLoader = AddressableImageLoader>
    TLoader* MakeLoader(const std::string& initialCode = {}, bool disappearBeforeLoaded = false) {
        engine::ConstructionScope scope;
        auto* go = engine::GameObject::Create<engine::ui::RectTransform>("illustration", canvas_);
        auto& rect = static_cast<engine::ui::RectTransform&>(go->GetTransform());
        rect.SetSizeDelta({300, 200});
        rect.SetPivot({0, 1});
        auto* image = go->AddComponent<engine::ui::Image>();
        image->SetPreserveAspect(true);
        image->SetColor({1, 0.5f, 0.25f, 1});
        auto* loader = go->AddComponent<TLoader>();
        loader->disappearBeforeLoaded = disappearBeforeLoaded;
        loader->SetInitialCode(initialCode);
        return loader;
    }
    static engine::ui::Image* ImageOf(const AddressableImageLoader* loader) {
        return loader->GetGameObject().GetComponent<engine::ui::Image>();
    }
    // Steps until the loader shows the sprite (at most 20 frames).
    bool ShowsWithin(const AddressableImageLoader* loader, const engine::SpritePtr& sprite) {
        return runner_.RunUntil([&] { return loader->Sprite() == sprite; }, 20);
    }
    bool LoadReleased(const std::string& key, std::size_t index = 0) const {
        auto loads = LoadsOf(key);
        return index < loads.size() && loads[index]->IsReleased();
    }

    static constexpr const char* kA = "illustration.a";
    static constexpr const char* kB = "illustration.b";
    static constexpr const char* kAHiRes = "illustration.a.HiRes";
    static constexpr const char* kBroken = "illustration.broken";

    engine::SpritePtr spriteA_;
    engine::SpritePtr spriteB_;
    engine::SpritePtr spriteAHiRes_;
    engine::GameObject* canvas_ = nullptr;
};

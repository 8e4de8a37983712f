#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "game/content/AssetStore.h"

namespace engine {
class SpriteRenderer;
namespace ui {
class Image;
}
}  // namespace engine

// Shows the sprite of a content key on the UI image of its object (or, without one, on its sprite
// renderer), holding the sprite's handle in the asset store while the key is shown and letting it go
// when the key changes or the loader is disabled. Screens show a picture by setting Code.
//
// Main thread, any phase but Draw.
class AddressableImageLoader : public engine::Component {
public:
    enum class Binding { Unbound, Image, SpriteRenderer };
    using SpriteRef = std::shared_ptr<AssetStore::AssetRef<engine::Sprite>>;

    // Set by the scene or template: the target stays hidden from the start of a load until its sprite
    // is shown (and after a failed load).
    bool disappearBeforeLoaded = false;

    // The key a scene or template gives the loader, before it is first enabled; it loads then.
    void SetInitialCode(std::string key) { code_ = std::move(key); }

    // The key shown or being loaded; "" for none.
    const std::string& Code() const { return code_; }
    // A key other than the current one stops a load still running and loads it ("" clears the target).
    void SetCode(const std::string& value);

    // The sprite the target shows; none while unbound.
    engine::SpritePtr Sprite() const { return SettedFile(); }
    // The alpha of the target's colour, keeping red, green and blue.
    void SetAlpha(float alpha);
    engine::SpritePtr SettedFile() const;
    void SetSettedFile(engine::SpritePtr sprite);
    // Whether the target image or renderer is enabled.
    bool ImageEnabled() const;
    void SetImageEnabled(bool enabled);

    // Shows `thisCode` once it has loaded. Other components may run it themselves to wait until the
    // image is shown. When a newer key has been set meanwhile, or the loader was disabled or
    // destroyed, it ends without touching the target.
    engine::Task LoadImage(std::string thisCode);

    // Binds the target if needed; false when the object has neither a UI image nor a sprite renderer,
    // in which case the loader removes itself.
    bool CheckInitialized();

    Binding Initialized() const { return initialized_; }
    // The bound targets (none when unbound or gone).
    engine::ui::Image* TargetImage() const;
    engine::SpriteRenderer* TargetSpriteRenderer() const;
    // The handle of the key shown or loading (or of the last failed key); none when nothing is held.
    const SpriteRef& AssetRef() const { return assetRef_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    // Stops the load task that SetCode or enabling started, when it still runs.
    void StopLoadTask();
    // Stops the previous load task and starts LoadImage(value) on this loader.
    void StartLoadTask(const std::string& value);

private:
    engine::Ref<engine::ui::Image> image_;
    engine::Ref<engine::SpriteRenderer> sprite_;
    Binding initialized_ = Binding::Unbound;
    SpriteRef assetRef_;
    std::string code_;
    engine::TaskHandle loadTask_;
};

#pragma once

#include <string>

#include "game/content/AddressableImageLoader.h"

// An image loader with a low-resolution placeholder key, shown while no full key is set, and a
// cross-fade from the placeholder to a full image: the placeholder is shown on an overlay in front
// that fades out once the full image has loaded underneath. Its three flags are for scene events.
//
// Main thread, any phase but Draw.
class AddressableImageLoaderWithLowResPreview : public AddressableImageLoader {
public:
    // Sets the placeholder key, and shows it when no key is set.
    void SetLowResImage(const std::string& code);
    // Shows a full key; "" shows the placeholder. Hides the plain loader's setter: through that
    // type, "" clears the picture.
    void SetCode(const std::string& value);
    // Cross-fades from the placeholder to newCode over transTime seconds (0: as soon as it has
    // loaded). Ignored while a cross-fade runs.
    void SetImageWithTransition(const std::string& newCode, float transTime);

    const std::string& LowResImageCode() const { return lowResImageCode_; }
    // A cross-fade runs.
    bool Loading() const { return loading_; }
    // The overlay of the running cross-fade; none otherwise.
    AddressableImageLoader* NewImage() const { return newImage_.Get(); }
    // A full key has been requested.
    bool LoadedImage() const { return loadedImage_; }
    // The full image of a cross-fade has loaded.
    bool LoadImageOver() const { return loadImageOver_; }
    // A placeholder has been set.
    bool LoadedLowResImage() const { return loadedLowResImage_; }

protected:
    void OnDisable() override;

private:
    engine::Task CrossFade();
    void DestroyOverlay();

    std::string lowResImageCode_;
    bool loading_ = false;
    engine::Ref<AddressableImageLoader> newImage_;
    bool loadedImage_ = false;
    bool loadImageOver_ = false;
    bool loadedLowResImage_ = false;
    std::string newCode_;
    float transTime_ = 0;
    engine::TaskHandle crossFadeTask_;
};

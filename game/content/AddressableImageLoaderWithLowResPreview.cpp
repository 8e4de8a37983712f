/*
 * Lays a cross-fade over the plain loader: an overlay shows the placeholder while LoadImage brings
 * in the full image below, then the overlay's alpha falls to zero. loading_ spans the whole run
 * and keeps a second one out, so both the normal end and OnDisable clear it.
 */
#include "game/content/AddressableImageLoaderWithLowResPreview.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "game/content/ImageLoaderOverlay.h"

void AddressableImageLoaderWithLowResPreview::SetLowResImage(const std::string& code) {
    lowResImageCode_ = code;
    if (Code().empty())
        SetCode(lowResImageCode_);
    loadedLowResImage_ = true;
    // SetCode above counts any non-empty key as a full one, the placeholder included, so this
    // reset must come after it.
    loadedImage_ = false;
}

void AddressableImageLoaderWithLowResPreview::SetCode(const std::string& value) {
    loadedImage_ = !value.empty();
    // With placeholder "a" showing, "" changes nothing; with "b" showing, "" loads "a".
    if (value == Code() || (Code() == lowResImageCode_ && value.empty()))
        return;
    StartLoadTask(value.empty() ? lowResImageCode_ : value);
}

void AddressableImageLoaderWithLowResPreview::SetImageWithTransition(const std::string& newCode,
                                                                     float transTime) {
    // A second request must not retime or retarget the running cross-fade.
    if (loading_)
        return;
    newCode_ = newCode;
    transTime_ = transTime;
    crossFadeTask_ = StartTask(CrossFade());
}

engine::Task AddressableImageLoaderWithLowResPreview::CrossFade() {
    loadedImage_ = true;
    loading_ = true;
    DestroyOverlay();
    newImage_ = BuildImageLoaderOverlay(*this);
    if (auto* overlay = newImage_.Get())
        overlay->SetCode(lowResImageCode_);

    // The full image is this cross-fade's load now; an earlier one must not land after it.
    StopLoadTask();
    co_await LoadImage(newCode_);
    loadImageOver_ = true;

    // Taken after the load, so a slow download does not shorten the fade.
    const double start = engine::Time::Now();
    // With transTime_ 2, an elapsed 0.5 gives alpha 0.75. A time of 0 skips the loop, and with it
    // the division.
    for (double elapsed = 0; elapsed < transTime_; elapsed = engine::Time::Now() - start) {
        if (auto* overlay = newImage_.Get())
            overlay->SetAlpha(static_cast<float>((transTime_ - elapsed) / transTime_));
        co_await engine::NextFrame{};
    }
    if (auto* overlay = newImage_.Get())
        overlay->SetAlpha(0);
    loading_ = false;
    DestroyOverlay();
}

void AddressableImageLoaderWithLowResPreview::DestroyOverlay() {
    if (auto* overlay = newImage_.Get())
        engine::GameObject::Destroy(&overlay->GetGameObject());
    newImage_.Reset();
}

void AddressableImageLoaderWithLowResPreview::OnDisable() {
    // The base stops all tasks, so a running CrossFade never reaches its own ending. Its overlay
    // and loading_ are cleared here instead; otherwise later transitions would be ignored.
    AddressableImageLoader::OnDisable();
    StopTask(crossFadeTask_);
    crossFadeTask_ = {};
    DestroyOverlay();
    loading_ = false;
    lowResImageCode_.clear();
    loadedImage_ = false;
    loadedLowResImage_ = false;
}

/*
 * Puts the sprite of a content key on whichever drawable the object has, keeping the key, the held
 * handle and the target in step. SetCode and OnEnable both go through StartLoadTask to LoadImage,
 * which binds the target, clears the old sprite, swaps the handle in the asset store and waits for
 * it. The accessors reach the target through the two Target methods, at most one of which gives a
 * pointer; with neither, the setters do nothing. OnDisable drops the key and the handle but keeps
 * the binding.
 */
#include "game/content/AddressableImageLoader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

engine::ui::Image* AddressableImageLoader::TargetImage() const {
    return initialized_ == Binding::Image ? image_.Get() : nullptr;
}

engine::SpriteRenderer* AddressableImageLoader::TargetSpriteRenderer() const {
    return initialized_ == Binding::SpriteRenderer ? sprite_.Get() : nullptr;
}

engine::SpritePtr AddressableImageLoader::SettedFile() const {
    if (auto* image = TargetImage())
        return image->GetSprite();
    if (auto* renderer = TargetSpriteRenderer())
        return renderer->GetSprite();
    return nullptr;
}

void AddressableImageLoader::SetSettedFile(engine::SpritePtr sprite) {
    if (auto* image = TargetImage())
        image->SetSprite(std::move(sprite));
    else if (auto* renderer = TargetSpriteRenderer())
        renderer->SetSprite(std::move(sprite));
}

void AddressableImageLoader::SetAlpha(float alpha) {
    if (auto* image = TargetImage()) {
        engine::Color c = image->GetColor();
        c.a = alpha;
        image->SetColor(c);
    } else if (auto* renderer = TargetSpriteRenderer()) {
        engine::Color c = renderer->GetColor();
        c.a = alpha;
        renderer->SetColor(c);
    }
}

bool AddressableImageLoader::ImageEnabled() const {
    if (auto* image = TargetImage())
        return image->Enabled();
    if (auto* renderer = TargetSpriteRenderer())
        return renderer->Enabled();
    return false;
}

void AddressableImageLoader::SetImageEnabled(bool enabled) {
    if (auto* image = TargetImage())
        image->SetEnabled(enabled);
    else if (auto* renderer = TargetSpriteRenderer())
        renderer->SetEnabled(enabled);
}

bool AddressableImageLoader::CheckInitialized() {
    if (initialized_ == Binding::Unbound) {
        if (auto* image = GetGameObject().GetComponent<engine::ui::Image>()) {
            image_ = image;
            initialized_ = Binding::Image;
        } else if (auto* renderer = GetGameObject().GetComponent<engine::SpriteRenderer>()) {
            sprite_ = renderer;
            initialized_ = Binding::SpriteRenderer;
        } else {
            engine::Log::Warning("Con not find any Image component.");
            engine::GameObject::Destroy(this);
            return false;
        }
    }
    // Runs on each call, not just the one that binds, so every load hides the target before it
    // waits. LoadImage shows it again on success; an empty or failed key leaves it hidden.
    if (disappearBeforeLoaded)
        SetImageEnabled(false);
    return true;
}

void AddressableImageLoader::SetCode(const std::string& value) {
    if (value != code_)
        StartLoadTask(value);
}

void AddressableImageLoader::StopLoadTask() {
    StopTask(loadTask_);
    loadTask_ = {};
}

void AddressableImageLoader::StartLoadTask(const std::string& value) {
    // The older load must not finish later and put its picture over the newer key's.
    StopLoadTask();
    loadTask_ = StartTask(LoadImage(value));
}

engine::Task AddressableImageLoader::LoadImage(std::string thisCode) {
    // Other components may run this routine on their own hosts, so the loader can be gone when it
    // resumes.
    engine::Ref<AddressableImageLoader> self(this);
    if (!CheckInitialized())
        co_return;
    // With an empty code_ the target's present sprite stays until the new one arrives.
    if (!code_.empty())
        SetSettedFile(nullptr);
    // Set before the wait, because the check after it compares code_ with thisCode to notice a
    // newer key.
    code_ = thisCode;
    if (thisCode.empty())
        co_return;

    AssetStore::ReleaseAndGetNew<engine::Sprite>(assetRef_, thisCode, assetRef_);
    // This copy keeps the handle alive through the wait and gives the later check something to
    // compare assetRef_ with.
    SpriteRef handle = assetRef_;
    if (!handle->Obj()) {
        auto prepared = handle->WaitForPrepare();
        co_await prepared;
    }
    // A newer key (or "") was set meanwhile, or disabling let the handle go: the newer state stands.
    if (!self || assetRef_ != handle || code_ != thisCode)
        co_return;
    // Code() must not name a picture that is not shown, so the key is emptied; the failed handle
    // stays in assetRef_.
    if (handle->IsFailed() || !handle->Obj()) {
        code_.clear();
        co_return;
    }
    SetSettedFile(handle->Obj());
    SetImageEnabled(true);
}

void AddressableImageLoader::OnEnable() {
    if (!CheckInitialized())
        return;
    if (!code_.empty()) {
        // LoadImage has to find code_ empty, or it would clear the target before loading.
        // OnDisable empties it too, so enabling again loads nothing unless a key was set in
        // between.
        std::string remembered = std::move(code_);
        code_.clear();
        StartLoadTask(remembered);
    }
}

void AddressableImageLoader::OnDisable() {
    // This stops the loader's own tasks. A LoadImage run by another component ends at its own
    // check, since assetRef_ no longer equals its handle.
    StopAllTasks();
    loadTask_ = {};
    if (!code_.empty()) {
        SetSettedFile(nullptr);
        code_.clear();
    }
    // The loader owns one reference; the reset keeps a later swap from giving it back twice.
    if (assetRef_) {
        assetRef_->Release();
        assetRef_.reset();
    }
}

/*
 * Loads an object template by its content key and instantiates it under this object, giving the
 * handle back on a failure or on destruction.
 */
#include "game/content/LoadFromReference.h"

#include "engine/core/GameObject.h"

void LoadFromReference::Start() {
    StartTask(Place());
}

engine::Task LoadFromReference::Place() {
    AssetStore::ReleaseAndGetNew<engine::content::ObjectTemplate>(assetRef_, reference, assetRef_);
    // This copy keeps the handle alive across the wait, even when the member is reset meanwhile.
    TemplateRef handle = assetRef_;
    if (!handle->Obj()) {
        auto prepared = handle->WaitForPrepare();
        co_await prepared;
    }
    if (handle->IsFailed() || !handle->Obj()) {
        // Giving back a failed handle is silent; nothing is held after a failure.
        handle->Release();
        assetRef_.reset();
        co_return;
    }
    instance_ = handle->Obj()->Instantiate(&GetGameObject());
}

void LoadFromReference::OnDestroy() {
    if (assetRef_) {
        assetRef_->Release();
        assetRef_.reset();
    }
}

/*
 * Holds the store's shared maps and the parts of a load's bookkeeping that do not depend on the
 * asset type; the handle templates call in here when a load ends or a handle is let go.
 */
#include "game/content/AssetStore.h"

#include "engine/core/App.h"

std::map<std::string, std::shared_ptr<AssetStore::AssetRef<>>> AssetStore::contents_;
std::map<std::string, AssetStore::KeyLoads> AssetStore::loads_;
engine::StaticReset AssetStore::reset_([] {
    contents_.clear();
    loads_.clear();
});

bool AssetStore::IsLive(const std::string& key) {
    return contents_.contains(key);
}

void AssetStore::RemoveEntry(const std::string& key, const AssetRef<>* handle) {
    auto it = contents_.find(key);
    // The key may already belong to a newer handle, which an older one finishing late must not
    // remove.
    if (it != contents_.end() && it->second.get() == handle)
        contents_.erase(it);
}

engine::content::IContentService* AssetStore::Service() {
    auto* app = engine::App::CurrentOrNull();
    return app ? app->Services().Get<engine::content::IContentService>() : nullptr;
}

int AssetStore::EndLoadAndUnlock(const std::string& key) {
    auto it = loads_.find(key);
    int left = 0;
    if (it != loads_.end()) {
        // With two loads running, the first to end leaves 1 and keeps the lock; the second deletes
        // it.
        left = --it->second.running;
        if (left <= 0) {
            left = 0;
            loads_.erase(it);
        }
    }
    if (left == 0)
        SaveManagement::DeleteKey(LockKey(key));
    return left;
}

void AssetStore::ClearCacheAndForget(const std::string& key) {
    auto* service = Service();
    if (!service)
        return;
    auto clearing = service->ClearDependencyCache(key);
    clearing->OnCompleted([clearing] { clearing->Release(); });
}

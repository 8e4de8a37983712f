#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/content/ContentAssets.h"
#include "engine/content/ContentOperation.h"
#include "engine/core/Scene.h"

namespace engine::content {

using DownloadSizeOperation = ContentResultOperation<std::uint64_t>;
// The ids of the catalogues concerned (that have updates, or that were updated).
using CatalogueOperation = ContentResultOperation<std::vector<std::string>>;

// Turns a content address (an "http..." URL) into the one to fetch.
using AddressRewrite = std::function<std::string(const std::string& address)>;

// The addressable content of the game: assets by string key, resolved only through the content
// manifest (a key that is not listed fails to load; a key is never turned into a path). The built-in
// pack is read from disk; newer catalogues and their files come from the content host into a cache.
//
// Every call belongs to the main thread and may be made in any phase. Operations complete in the
// frame's completions phase, never inside the call that started them. Each caller releases the
// operations it started.
class IContentService {
public:
    virtual ~IContentService() = default;

    virtual std::shared_ptr<ContentLoad<TextAsset>> LoadText(const std::string& key) = 0;
    virtual std::shared_ptr<ContentLoad<DataAsset>> LoadData(const std::string& key) = 0;
    virtual std::shared_ptr<ContentLoad<Sprite>> LoadSprite(const std::string& key) = 0;
    virtual std::shared_ptr<ContentLoad<ObjectTemplate>> LoadTemplate(const std::string& key) = 0;
    virtual std::shared_ptr<ContentLoad<SoundBankData>> LoadSoundBank(const std::string& key) = 0;
    virtual std::shared_ptr<ContentLoad<VideoClip>> LoadVideo(const std::string& key) = 0;
    // Loads the scene the key resolves to through the scene manager (as the only scene or in
    // addition); done once the scene is active. Releasing the load leaves the scene loaded.
    virtual std::shared_ptr<ContentLoad<SceneAsset>> LoadScene(const std::string& key,
                                                               LoadSceneMode mode) = 0;

    // The typed load for T (any asset type above but scenes).
    template <class T>
    std::shared_ptr<ContentLoad<T>> Load(const std::string& key);

    // Whether the current manifest lists the key; the keys that carry a label, in manifest order.
    virtual bool HasKey(const std::string& key) const = 0;
    virtual std::vector<std::string> KeysWithLabel(const std::string& label) const = 0;

    // Bytes still to download for the entries named by `keyOrLabel` (the key itself, and every entry
    // with that label); 0 when everything is built in or cached, or when nothing carries the name.
    virtual std::shared_ptr<DownloadSizeOperation> GetDownloadSize(const std::string& keyOrLabel) = 0;
    // Downloads (into the cache) what those entries still lack; progress is the fraction of bytes.
    virtual std::shared_ptr<ContentOperation> DownloadDependencies(const std::string& keyOrLabel) = 0;
    // Removes the downloaded files of those entries from the cache.
    virtual std::shared_ptr<ContentOperation> ClearDependencyCache(const std::string& keyOrLabel) = 0;

    // Asks the content host for its catalogue; the result lists the catalogues whose version differs.
    virtual std::shared_ptr<CatalogueOperation> CheckForCatalogueUpdates() = 0;
    // Fetches and applies those catalogues; later loads resolve through them.
    virtual std::shared_ptr<CatalogueOperation> UpdateCatalogues(std::vector<std::string> catalogueIds) = 0;

    // The rewrite applies only to addresses beginning with "http"; each result is kept until the
    // cache is flushed. An empty function removes the rewrite.
    virtual void SetAddressRewrite(AddressRewrite rewrite) = 0;
    virtual void FlushAddressRewriteCache() = 0;

    // Moves the work on and completes what finished. The program calls it once a frame in the
    // completions phase (after the HTTP client's pump), never from an operation's callback.
    virtual void Pump() = 0;
};

template <class T>
std::shared_ptr<ContentLoad<T>> IContentService::Load(const std::string& key) {
    if constexpr (std::is_same_v<T, TextAsset>) {
        return LoadText(key);
    } else if constexpr (std::is_same_v<T, DataAsset>) {
        return LoadData(key);
    } else if constexpr (std::is_same_v<T, Sprite>) {
        return LoadSprite(key);
    } else if constexpr (std::is_same_v<T, ObjectTemplate>) {
        return LoadTemplate(key);
    } else if constexpr (std::is_same_v<T, SoundBankData>) {
        return LoadSoundBank(key);
    } else if constexpr (std::is_same_v<T, VideoClip>) {
        return LoadVideo(key);
    } else {
        static_assert(!std::is_same_v<T, T>, "no content load of this type");
    }
}

}  // namespace engine::content

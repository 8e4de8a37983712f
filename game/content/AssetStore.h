#pragma once

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/content/IContentService.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Task.h"
#include "game/content/AssetTraits.h"
#include "game/frame/SaveManagement.h"

// Raised by AssetStore::Get when the key's live handle holds another asset type.
class InvalidAssetTypeError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The process-wide store of reference-counted asset handles by content key: one load per key however
// many screens show it, released when the last holder lets go. A saved loading lock per key makes the
// next load clear that key's downloaded files when an earlier load never finished (the game was
// killed while downloading). Loading itself is the content service's (App services, IContentService).
//
// Main thread only. Each holder that took a handle from Get or ReleaseAndGetNew gives it back with
// Release exactly once.
class AssetStore {
public:
    static constexpr std::string_view kLoadingLockPrefix = "AssetStore:LoadingLock:";

    // What the map can use without knowing the asset type.
    class IAssetRef {
    public:
        virtual ~IAssetRef() = default;
        virtual const std::string& Key() const = 0;
        virtual void IncreaseRef() = 0;
    };

    // AssetRef<> is the untyped base that the map holds; AssetRef<T> the handle of an asset of type T.
    template <class T = void>
    class AssetRef;

    // Satisfied once the handle's asset is there, its load failed, or the handle was let go before
    // its load finished (so no task waits on content that will never come). Ready at once when so.
    class PrepareWait {
    public:
        explicit PrepareWait(std::function<bool()> prepared) : prepared_(std::move(prepared)) {}
        bool await_ready() const { return prepared_(); }
        void await_suspend(std::coroutine_handle<> h) { engine::WaitUntil(prepared_).await_suspend(h); }
        void await_resume() const noexcept {}

    private:
        std::function<bool()> prepared_;
    };

    // The live handle of the key with one more reference, or a new handle that starts loading.
    // Throws InvalidAssetTypeError when the key's live handle holds another asset type.
    template <class T>
    static std::shared_ptr<AssetRef<T>> Get(const std::string& key);

    // Swaps a held handle (or none) for the handle of `key`. Same key: newAssetRef is the held handle
    // and the result is false (nothing taken or released). Otherwise the new handle is taken first,
    // then the held one released, and the result is true. `assetRef` may be the same variable as
    // `newAssetRef`.
    template <class T>
    static bool ReleaseAndGetNew(std::shared_ptr<AssetRef<T>> assetRef, const std::string& key,
                                 std::shared_ptr<AssetRef<T>>& newAssetRef);

    // Whether a key has a live handle in the store.
    static bool IsLive(const std::string& key);

private:
    static std::map<std::string, std::shared_ptr<AssetRef<>>>& Contents() { return contents_; }
    static void RemoveEntry(const std::string& key, const AssetRef<>* handle);
    static engine::content::IContentService* Service();
    static std::string LockKey(const std::string& key) { return std::string(kLoadingLockPrefix) + key; }

    // Loads of a key running in this process (from creation to completion), so that a second handle
    // of the key neither clears the cache under the first one's running load nor has the first one's
    // completion delete the loading lock that the second still needs.
    struct KeyLoads {
        int running = 0;
        std::shared_ptr<engine::content::ContentOperation> clearing;
    };
    static KeyLoads& LoadsOf(const std::string& key) { return loads_[key]; }
    // Ends one load of the key; when none is left running, deletes the key's loading lock. Gives
    // the number still running.
    static int EndLoadAndUnlock(const std::string& key);
    static void ClearCacheAndForget(const std::string& key);

    // The live handle of each key; never cleared as a whole while the game runs.
    static std::map<std::string, std::shared_ptr<AssetRef<>>> contents_;
    static std::map<std::string, KeyLoads> loads_;
    static engine::StaticReset reset_;
};

template <>
class AssetStore::AssetRef<void> {
public:
    virtual ~AssetRef() = default;

protected:
    AssetRef() = default;
};

template <class T>
class AssetStore::AssetRef final : public AssetStore::AssetRef<>,
                                   public AssetStore::IAssetRef,
                                   public std::enable_shared_from_this<AssetStore::AssetRef<T>> {
public:
    using Traits = AssetTraits<T>;
    using Loaded = typename Traits::Loaded;

    const std::string& Key() const override { return key_; }
    void IncreaseRef() override { refCount_.fetch_add(1); }

    // The loaded asset: present only after a successful load of a still-held handle, until released.
    const std::shared_ptr<const T>& Obj() const { return obj_; }
    bool IsDone() const { return isDone_; }
    bool IsFailed() const { return isFailed_; }
    // The last holder let go (before or after the load finished); the content will not come.
    bool IsReleased() const { return released_; }
    // 0 when failed, else the load's fraction done (0 until the load has started, while the key's
    // download cache is still being cleared).
    float LoadProgress() const;
    PrepareWait WaitForPrepare();
    std::int32_t RefCount() const { return refCount_.load(); }

    // Gives back one reference; the last one frees the asset (or drops the load when it completes).
    void Release();
    // Gives back every reference at once.
    void ReleaseAll();

    explicit AssetRef(std::string key) : key_(std::move(key)) {}

private:
    friend class AssetStore;

    void Start();
    void StartLoad();
    void AfterClearing();
    void OnLoaded();
    void Finish(bool failed, const std::string& reason);
    void ReleaseResource();

    std::string key_;
    std::atomic<std::int32_t> refCount_{1};
    std::shared_ptr<engine::content::ContentLoad<Loaded>> handle_;
    std::shared_ptr<const T> obj_;
    bool isDone_ = false;
    bool isFailed_ = false;
    // Set by the release that let the last reference go.
    bool released_ = false;
    bool loadReleased_ = false;
};

template <class T>
std::shared_ptr<AssetStore::AssetRef<T>> AssetStore::Get(const std::string& key) {
    auto& contents = Contents();
    auto it = contents.find(key);
    if (it == contents.end()) {
        auto handle = std::make_shared<AssetRef<T>>(key);
        // Stored before loading starts, so that a load that ends at once removes its own entry.
        contents.emplace(key, handle);
        handle->Start();
        return handle;
    }
    auto typed = std::dynamic_pointer_cast<AssetRef<T>>(it->second);
    if (!typed) {
        throw InvalidAssetTypeError("Asset `" + key + "` is not type of `" +
                                    std::string(AssetTraits<T>::kTypeName) + "`.");
    }
    typed->IncreaseRef();
    return typed;
}

template <class T>
bool AssetStore::ReleaseAndGetNew(std::shared_ptr<AssetRef<T>> assetRef, const std::string& key,
                                  std::shared_ptr<AssetRef<T>>& newAssetRef) {
    if (assetRef && assetRef->Key() == key) {
        newAssetRef = std::move(assetRef);
        return false;
    }
    auto fresh = Get<T>(key);
    if (assetRef)
        assetRef->Release();
    newAssetRef = std::move(fresh);
    return true;
}

template <class T>
float AssetStore::AssetRef<T>::LoadProgress() const {
    if (isFailed_ || !handle_)
        return 0;
    return handle_->PercentComplete();
}

template <class T>
AssetStore::PrepareWait AssetStore::AssetRef<T>::WaitForPrepare() {
    auto self = this->shared_from_this();
    return PrepareWait([self] { return self->obj_ != nullptr || self->isFailed_ || self->released_; });
}

template <class T>
void AssetStore::AssetRef<T>::Start() {
    auto* service = Service();
    if (!service) {
        Finish(true, "no content service is running");
        return;
    }
    KeyLoads& loads = LoadsOf(key_);
    const bool othersRunning = loads.running > 0;
    ++loads.running;
    if (!SaveManagement::LoadBool(LockKey(key_), false)) {
        StartLoad();
        return;
    }
    auto self = this->shared_from_this();
    if (othersRunning) {
        // The lock is the running load's own, not a trace of a cut-off one; wait for a clearing that
        // load may still be doing, then load beside it.
        if (loads.clearing && !loads.clearing->IsDone())
            loads.clearing->OnCompleted([self] { self->AfterClearing(); });
        else
            StartLoad();
        return;
    }
    auto clearing = service->ClearDependencyCache(key_);
    loads.clearing = clearing;
    clearing->OnCompleted([self, clearing] {
        clearing->Release();
        self->AfterClearing();
    });
}

template <class T>
void AssetStore::AssetRef<T>::AfterClearing() {
    if (refCount_.load() <= 0) {
        // Let go while the cache was being cleared: nothing is left to load for.
        EndLoadAndUnlock(key_);
        Finish(false, {});
        return;
    }
    StartLoad();
}

template <class T>
void AssetStore::AssetRef<T>::StartLoad() {
    if (auto* service = Service())
        handle_ = service->template Load<Loaded>(key_);
    if (!handle_) {
        EndLoadAndUnlock(key_);
        Finish(true, "the content service did not start the load");
        return;
    }
    SaveManagement::SaveBool(LockKey(key_), true);
    auto self = this->shared_from_this();
    handle_->OnCompleted([self] { self->OnLoaded(); });
}

template <class T>
void AssetStore::AssetRef<T>::OnLoaded() {
    const int othersRunning = EndLoadAndUnlock(key_);
    bool failed = handle_->Status() != engine::content::OperationStatus::Succeeded;
    std::string reason = failed ? handle_->Error() : std::string();
    if (refCount_.load() > 0 && !failed) {
        obj_ = Traits::Convert(handle_->Result(), reason);
        if (obj_) {
            isDone_ = true;
            return;
        }
        failed = true;
    }
    handle_->Release();
    Finish(failed, reason);
    if (failed && othersRunning == 0)
        ClearCacheAndForget(key_);
}

template <class T>
void AssetStore::AssetRef<T>::Finish(bool failed, const std::string& reason) {
    isDone_ = true;
    refCount_.store(0);
    RemoveEntry(key_, this);
    loadReleased_ = true;
    if (failed) {
        isFailed_ = true;
        engine::Log::Warning("Asset `" + key_ + "` failed to load: " + reason);
    }
}

template <class T>
void AssetStore::AssetRef<T>::Release() {
    if (refCount_.fetch_sub(1) - 1 <= 0)
        ReleaseResource();
}

template <class T>
void AssetStore::AssetRef<T>::ReleaseAll() {
    if (refCount_.exchange(0) > 0)
        ReleaseResource();
}

template <class T>
void AssetStore::AssetRef<T>::ReleaseResource() {
    if (isFailed_)
        return;
    if (isDone_ && (loadReleased_ || !obj_)) {
        engine::Log::Warning("Resource `" + key_ + "` is already released.");
        return;
    }
    RemoveEntry(key_, this);
    released_ = true;
    if (isDone_) {
        obj_.reset();
        handle_->Release();
        loadReleased_ = true;
    } else {
        refCount_.store(-1);
    }
}

#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/AddressRewriter.h"
#include "engine/content/ContentCache.h"
#include "engine/content/IContentService.h"
#include "engine/content/Manifest.h"
#include "engine/net/HttpClient.h"

namespace engine {
class App;
}

namespace engine::content {

struct ContentServiceOptions {
    // The built-in pack: manifest.json beside its files, as the build writes it.
    std::filesystem::path packFolder;
    // Where downloads and the applied catalogue are kept between runs.
    std::filesystem::path cacheFolder;
    // The catalogue's content address: the newer manifest.json and its files lie below it. Goes
    // through the address rewrite. Empty: no update checks and no downloads.
    std::string remoteBaseUrl;
    double requestTimeoutSeconds = 60;
    int maxParallelDownloads = 4;
};

// The content service of the game. Keys resolve through the current catalogue: the one applied by
// the last update (kept in the cache folder), else the built-in pack's manifest. An entry whose file
// and hash are the built-in pack's is read from the pack; any other is downloaded from the content
// host into the cache first. Every file is checked against its size and SHA-256 before use; a cached
// file that fails the check is removed and its load fails.
//
// Main thread only. Pump it once a frame in the completions phase (InstallContentService does).
class ContentService final : public IContentService {
public:
    // The one catalogue: built in with the game, updated from the content host.
    static constexpr std::string_view kCatalogueId = "local";

    // `http` may be null: then only built-in and already cached content loads.
    ContentService(ContentServiceOptions options, std::shared_ptr<net::IHttpClient> http);
    ~ContentService() override;
    ContentService(const ContentService&) = delete;
    ContentService& operator=(const ContentService&) = delete;

    // The version of the catalogue keys resolve through.
    const std::string& CatalogueVersion() const { return Active().Version(); }
    const ContentCache& Cache() const { return cache_; }

    std::shared_ptr<ContentLoad<TextAsset>> LoadText(const std::string& key) override;
    std::shared_ptr<ContentLoad<DataAsset>> LoadData(const std::string& key) override;
    std::shared_ptr<ContentLoad<Sprite>> LoadSprite(const std::string& key) override;
    std::shared_ptr<ContentLoad<ObjectTemplate>> LoadTemplate(const std::string& key) override;
    std::shared_ptr<ContentLoad<SoundBankData>> LoadSoundBank(const std::string& key) override;
    std::shared_ptr<ContentLoad<VideoClip>> LoadVideo(const std::string& key) override;
    std::shared_ptr<ContentLoad<SceneAsset>> LoadScene(const std::string& key, LoadSceneMode mode) override;
    bool HasKey(const std::string& key) const override;
    std::vector<std::string> KeysWithLabel(const std::string& label) const override;
    std::shared_ptr<DownloadSizeOperation> GetDownloadSize(const std::string& keyOrLabel) override;
    std::shared_ptr<ContentOperation> DownloadDependencies(const std::string& keyOrLabel) override;
    std::shared_ptr<ContentOperation> ClearDependencyCache(const std::string& keyOrLabel) override;
    std::shared_ptr<CatalogueOperation> CheckForCatalogueUpdates() override;
    std::shared_ptr<CatalogueOperation> UpdateCatalogues(std::vector<std::string> catalogueIds) override;
    void SetAddressRewrite(AddressRewrite rewrite) override { rewriter_.Set(std::move(rewrite)); }
    void FlushAddressRewriteCache() override { rewriter_.Flush(); }
    void Pump() override;

private:
    using Bytes = std::vector<std::uint8_t>;
    // Gets the checked bytes of an entry's file, or the reason there are none.
    using BytesCallback = std::function<void(const std::filesystem::path& path, std::shared_ptr<Bytes> bytes,
                                             const std::string& error)>;
    using DownloadCallback = std::function<void(std::shared_ptr<Bytes> bytes, const std::string& error)>;
    using CatalogueCallback = std::function<void(std::optional<Manifest> manifest, const std::string& error)>;

    struct Waiter {
        std::weak_ptr<ContentOperation> owner;
        DownloadCallback done;
    };
    struct Download {
        ManifestEntry entry;
        net::HttpRequestHandle request;
        std::vector<Waiter> waiters;
    };
    // Operations whose progress follows downloads: the bytes of each file, done or in flight.
    struct ProgressWatch {
        std::weak_ptr<ContentOperation> op;
        std::vector<ManifestEntry> entries;
        std::vector<bool> done;
        std::uint64_t totalBytes = 0;
        std::size_t remaining = 0;
        std::string error;
    };

    const Manifest& Active() const { return updated_ ? *updated_ : builtIn_; }
    // The built-in pack's file of an entry, when the pack holds exactly that content.
    std::optional<std::filesystem::path> BuiltInFile(const ManifestEntry& entry) const;
    // The entries named by a key or label, one per file.
    std::vector<ManifestEntry> Select(const std::string& keyOrLabel) const;
    bool NeedsDownload(const ManifestEntry& entry) const;
    bool CanDownload() const { return http_ && !options_.remoteBaseUrl.empty(); }

    template <class T>
    using Decoder = std::function<std::shared_ptr<const T>(
        const ManifestEntry& entry, const std::filesystem::path& path, Bytes& bytes, std::string& error)>;
    // Completes a load whose asset is decoded; empty: it succeeds with the asset at once.
    template <class T>
    using Finisher =
        std::function<void(const std::shared_ptr<ContentLoad<T>>& op, std::shared_ptr<const T> asset)>;
    template <class T>
    std::shared_ptr<ContentLoad<T>> StartLoad(const std::string& key, ContentType type, Decoder<T> decode,
                                              Finisher<T> finish = {});
    // Resolves the key to an entry of the type; false (and the operation failing) otherwise.
    std::optional<ManifestEntry> Resolve(const std::shared_ptr<ContentOperation>& op, const std::string& key,
                                         ContentType type);
    void Fetch(const ManifestEntry& entry, const std::shared_ptr<ContentOperation>& op, BytesCallback done);
    void ReadCached(const ManifestEntry& entry, const BytesCallback& done);

    // Downloads the entry's file into the cache for `owner` (one download per file however many wait).
    void EnsureDownload(const ManifestEntry& entry, const std::shared_ptr<ContentOperation>& owner,
                        DownloadCallback done);
    // An operation released while it runs stops waiting; a download nobody waits for any more stops.
    void DropWaiters(const ContentOperation* owner);
    void StartQueuedDownloads();
    void OnDownloaded(const std::string& sha256, const net::HttpResponse& response);
    std::uint64_t ReceivedBytes(const ManifestEntry& entry) const;
    std::shared_ptr<ProgressWatch> Watch(const std::shared_ptr<ContentOperation>& op,
                                         std::vector<ManifestEntry> entries);
    void UpdateProgress();
    void ShowProgress(ProgressWatch& watch) const;
    // A finished file of a watch: its bytes count in full from now on.
    static void MarkDone(ProgressWatch& watch, std::size_t index, const std::string& error);

    void FetchCatalogue(CatalogueCallback done);
    void PruneCache();

    template <class Op>
    std::shared_ptr<Op> Track(std::shared_ptr<Op> op);
    void Later(std::function<void()> work) { queued_.push_back(std::move(work)); }
    void FailLater(const std::shared_ptr<ContentOperation>& op, std::string error);

    ContentServiceOptions options_;
    std::shared_ptr<net::IHttpClient> http_;
    ContentCache cache_;
    AddressRewriter rewriter_;
    Manifest builtIn_;
    std::optional<Manifest> updated_;

    std::vector<std::function<void()>> queued_;
    std::vector<std::weak_ptr<ContentOperation>> live_;
    std::map<std::string, Download> downloads_;  // by SHA-256
    std::deque<std::string> waitingDownloads_;
    int runningDownloads_ = 0;
    std::vector<std::shared_ptr<ProgressWatch>> watches_;
    std::vector<net::HttpRequestHandle> catalogueRequests_;
    // Scene loads in the scene manager: a single-scene load there may cancel them.
    std::vector<std::pair<std::weak_ptr<ContentOperation>, std::shared_ptr<AsyncOperation>>> sceneLoads_;
};

// Makes the service the app's content service (found as IContentService) and pumps it once a frame
// in the completions phase. Called once where the program starts; the hook id is returned.
int InstallContentService(App& app, std::shared_ptr<IContentService> service);

}  // namespace engine::content

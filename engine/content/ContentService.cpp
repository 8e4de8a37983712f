/*
 * Serves content by key: an entry of the active manifest leads to a file in the built-in pack, the
 * cache folder or on the content host, whose bytes are checked and then decoded into a typed
 * asset. The public calls that start work return a tracked operation, which is settled later from
 * Pump or from an HTTP reply. Downloads are shared by file hash, and each keeps a list of waiters
 * that shrinks as operations are released. Callbacks hold operations weakly and test IsDone before
 * delivering a value, so late results are dropped. Pump has to run regularly, or deferred work
 * stays queued.
 */
#include "engine/content/ContentService.h"

#include <algorithm>
#include <set>

#include "engine/content/ImageCodec.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine::content {
namespace {

// A catalogue lists a few thousand keys at most; a reply far larger is not one.
constexpr std::int64_t kMaxCatalogueBytes = 32LL * 1024 * 1024;

std::string Quoted(const std::string& key) {
    return "\"" + key + "\"";
}

std::string TextOf(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The registered name a template or scene entry holds: its file's text without surrounding blanks.
std::optional<std::string> RegisteredName(const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::string text = TextOf(bytes);
    // The text "\n Enemy \r\n" gives first 2 and last 6, so five characters remain: "Enemy".
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) {
        error = "names nothing";
        return std::nullopt;
    }
    text = text.substr(first, last - first + 1);
    // Control characters inside the name, such as a second line, are refused. The cast keeps UTF-8
    // bytes, which are negative where char is signed, from being taken for control characters.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        error = "holds no plain name";
        return std::nullopt;
    }
    return text;
}

// A transport error takes precedence over the status. Without one, a reply with status 404 reads
// "HTTP 404".
std::string FailureOf(const net::HttpResponse& response) {
    if (response.error != net::HttpErrorKind::None) {
        std::string text = net::HttpErrorKindName(response.error);
        if (!response.errorText.empty())
            text += " (" + response.errorText + ")";
        return text;
    }
    return "HTTP " + std::to_string(response.status);
}

// Only a 2xx reply counts, so a redirect or an error page is not taken for content.
bool IsCompleteBody(const net::HttpResponse& response) {
    return response.HasReply() && response.status >= 200 && response.status <= 299;
}

}  // namespace

// cache_ reads the member options_, because the parameter of nearly the same name has already been
// moved from. An unreadable manifest is logged and does not stop construction.
ContentService::ContentService(ContentServiceOptions options, std::shared_ptr<net::IHttpClient> http)
    : options_(std::move(options)), http_(std::move(http)), cache_(options_.cacheFolder) {
    std::string error;
    if (auto manifest = Manifest::Load(options_.packFolder / "manifest.json", error)) {
        builtIn_ = std::move(*manifest);
    } else {
        Log::Error("The built-in content pack cannot be read: " + error);
    }
    const auto cataloguePath = cache_.CatalogueOf(std::string(kCatalogueId));
    std::error_code ec;
    // A missing catalogue is normal before the first update and gives no warning. One that exists
    // but does not load is deleted, so the next start does not meet it again.
    if (std::filesystem::exists(cataloguePath, ec)) {
        if (auto manifest = Manifest::Load(cataloguePath, error)) {
            updated_ = std::move(*manifest);
        } else {
            Log::Warning("The cached content catalogue is dropped: " + error);
            std::filesystem::remove(cataloguePath, ec);
        }
    }
}

// Requests are cancelled first, since their callbacks capture this. Abandoning the live operations
// then clears their stop hooks, which capture it too, so callers may keep and release an operation
// after the service is gone.
ContentService::~ContentService() {
    if (http_) {
        for (auto& [sha, download] : downloads_) {
            // A download still waiting for a free slot has no request to cancel.
            if (download.request)
                http_->Cancel(download.request);
        }
        for (auto request : catalogueRequests_)
            http_->Cancel(request);
    }
    for (auto& weak : live_) {
        if (auto op = weak.lock())
            OperationControl::Abandon(*op);
    }
}

template <class Op>
std::shared_ptr<Op> ContentService::Track(std::shared_ptr<Op> op) {
    // Only a weak reference is kept, so tracking does not prolong the life of an operation that
    // callers have let go.
    live_.push_back(op);
    // The hook carries a raw pointer purely as an identity to compare. A shared pointer stored
    // inside the operation itself would keep it alive in a cycle.
    OperationControl::OnStop(
        *op, [this, owner = static_cast<const ContentOperation*>(op.get())] { DropWaiters(owner); });
    return op;
}

// Puts the failure off to a later pump, so the caller receives the operation and can attach its
// callbacks before it fails. If nobody holds the operation by then, nothing happens.
void ContentService::FailLater(const std::shared_ptr<ContentOperation>& op, std::string error) {
    std::weak_ptr<ContentOperation> weak = op;
    Later([weak, error = std::move(error)] {
        if (auto o = weak.lock())
            OperationControl::Fail(*o, error);
    });
}

// The pack's file serves only while the entry still has the same hash and size. After a catalogue
// update changes a key's hash, the pack's copy is out of date and this returns nothing, which
// sends the load to the cache or the host.
std::optional<std::filesystem::path> ContentService::BuiltInFile(const ManifestEntry& entry) const {
    const ManifestEntry* builtIn = builtIn_.Find(entry.key);
    if (!builtIn || builtIn->sha256 != entry.sha256 || builtIn->size != entry.size)
        return std::nullopt;
    // The path comes from the pack's own entry, as the active catalogue may store the same file
    // under another name.
    return options_.packFolder / builtIn->file;
}

// The text may be a key, a label or both. Entries are collected once per hash, so two keys that
// share a file add its size once and get one slot in a progress watch. They are copied, which
// keeps them valid when the manifest is replaced later.
std::vector<ManifestEntry> ContentService::Select(const std::string& keyOrLabel) const {
    std::vector<ManifestEntry> selected;
    std::set<std::string> files;
    auto add = [&](const ManifestEntry& entry) {
        if (files.insert(entry.sha256).second)
            selected.push_back(entry);
    };
    if (const ManifestEntry* entry = Active().Find(keyOrLabel))
        add(*entry);
    for (const ManifestEntry* entry : Active().FindByLabel(keyOrLabel))
        add(*entry);
    return selected;
}

// A cached file counts by its size alone here. Damage that leaves the size unchanged shows only
// when a load reads the file.
bool ContentService::NeedsDownload(const ManifestEntry& entry) const {
    return !BuiltInFile(entry) && !cache_.Has(entry);
}

bool ContentService::HasKey(const std::string& key) const {
    return Active().Find(key) != nullptr;
}

std::vector<std::string> ContentService::KeysWithLabel(const std::string& label) const {
    std::vector<std::string> keys;
    for (const ManifestEntry* entry : Active().FindByLabel(label))
        keys.push_back(entry->key);
    return keys;
}

// Returns a copy, because callbacks use the entry long after this call and a catalogue update may
// replace the manifest meanwhile. An unknown key or a wrong type returns nothing and has already
// scheduled the failure, so the caller just hands back the operation.
std::optional<ManifestEntry> ContentService::Resolve(const std::shared_ptr<ContentOperation>& shared,
                                                     const std::string& key, ContentType type) {
    const ManifestEntry* entry = Active().Find(key);
    if (!entry) {
        FailLater(shared, "no content under key " + Quoted(key));
        return std::nullopt;
    }
    if (entry->type != type) {
        FailLater(shared, "content " + Quoted(key) + " is " + std::string(ContentTypeName(entry->type)) +
                              ", not " + std::string(ContentTypeName(type)));
        return std::nullopt;
    }
    return *entry;
}

// The common path of the typed loads: resolve the key, fetch the bytes, decode them, settle the
// operation. The decoder returns null and fills in a problem text on failure. A finisher, where
// given, takes over the settling, as the scene load needs.
template <class T>
std::shared_ptr<ContentLoad<T>> ContentService::StartLoad(const std::string& key, ContentType type,
                                                          Decoder<T> decode, Finisher<T> finish) {
    auto op = Track(std::make_shared<ContentLoad<T>>(key));
    auto entry = Resolve(op, key, type);
    if (!entry)
        return op;
    std::weak_ptr<ContentLoad<T>> weak = op;
    Fetch(*entry, op,
          [weak, entry = *entry, decode = std::move(decode), finish = std::move(finish)](
              const std::filesystem::path& path, std::shared_ptr<Bytes> bytes, const std::string& error) {
              auto o = weak.lock();
              // A load that was released while its bytes were on the way skips the decoding as
              // well.
              if (!o || o->IsDone())
                  return;
              if (!bytes) {
                  OperationControl::Fail(*o, error);
                  return;
              }
              std::string problem;
              auto asset = decode(entry, path, *bytes, problem);
              if (!asset) {
                  // The decoder's text continues this sentence, so it starts with a verb: "content
                  // "logo" is not a picture: ...".
                  OperationControl::Fail(*o, "content " + Quoted(entry.key) + " " + problem);
                  return;
              }
              if (finish)
                  finish(o, std::move(asset));
              else
                  OperationControl::Succeed(*o, std::move(asset));
          });
    return op;
}

// Tries the pack, then the cache, then the host. The two local reads are deferred, so the callback
// does not run inside this call. It receives either bytes or null with an error.
void ContentService::Fetch(const ManifestEntry& entry, const std::shared_ptr<ContentOperation>& op,
                           BytesCallback done) {
    if (auto builtIn = BuiltInFile(entry)) {
        Later([entry, path = *builtIn, done = std::move(done)] {
            std::string error;
            auto bytes = ReadCheckedFile(path, entry, error);
            if (!bytes) {
                done(path, nullptr, error);
                return;
            }
            done(path, std::make_shared<Bytes>(std::move(*bytes)), {});
        });
        return;
    }
    if (cache_.Has(entry)) {
        // The size matched, but the hash is checked only in ReadCached. A mismatch there fails
        // this load instead of turning it into a download.
        Later([this, entry, done = std::move(done)] { ReadCached(entry, done); });
        return;
    }
    auto watch = Watch(op, {entry});
    EnsureDownload(
        entry, op,
        [this, watch, entry, done = std::move(done)](std::shared_ptr<Bytes> bytes, const std::string& error) {
            // The entry is marked first, so the progress shown counts the whole file before the
            // callback settles the operation. A single load watches one file, at index 0.
            MarkDone(*watch, 0, error);
            ShowProgress(*watch);
            done(cache_.FileOf(entry), std::move(bytes), error);
        });
}

// The cached file is not deleted while a download of the same hash is under way, because that
// download writes to the same path.
void ContentService::ReadCached(const ManifestEntry& entry, const BytesCallback& done) {
    const auto path = cache_.FileOf(entry);
    std::string error;
    auto bytes = ReadCheckedFile(path, entry, error);
    if (!bytes) {
        // A damaged or foreign file: gone, so that the next load downloads it again.
        if (!downloads_.contains(entry.sha256))
            cache_.Remove(entry);
        done(path, nullptr, error);
        return;
    }
    done(path, std::make_shared<Bytes>(std::move(*bytes)), {});
}

// The bytes are taken over unchanged, with no check of their encoding.
std::shared_ptr<ContentLoad<TextAsset>> ContentService::LoadText(const std::string& key) {
    return StartLoad<TextAsset>(
        key, ContentType::Text,
        [](const ManifestEntry& entry, const std::filesystem::path&, Bytes& bytes, std::string&) {
            return std::make_shared<const TextAsset>(TextAsset{entry.key, TextOf(bytes)});
        });
}

// The JSON is not parsed here, so a malformed document still loads and fails only in the caller's
// parser.
std::shared_ptr<ContentLoad<DataAsset>> ContentService::LoadData(const std::string& key) {
    return StartLoad<DataAsset>(
        key, ContentType::Data,
        [](const ManifestEntry& entry, const std::filesystem::path&, Bytes& bytes, std::string&) {
            return std::make_shared<const DataAsset>(DataAsset{entry.key, TextOf(bytes)});
        });
}

std::shared_ptr<ContentLoad<Sprite>> ContentService::LoadSprite(const std::string& key) {
    return StartLoad<Sprite>(key, ContentType::Sprite,
                             [](const ManifestEntry& entry, const std::filesystem::path&, Bytes& bytes,
                                std::string& error) -> std::shared_ptr<const Sprite> {
                                 std::string decodeError;
                                 // PNG is the only picture format accepted, whatever the file is
                                 // called in the manifest.
                                 auto image = DecodePng(bytes, decodeError);
                                 if (!image) {
                                     error = "is not a picture: " + decodeError;
                                     return nullptr;
                                 }
                                 auto texture = std::make_shared<Texture>(std::move(*image));
                                 texture->SetName(entry.key);
                                 return Sprite::Create(std::move(texture));
                             });
}

std::shared_ptr<ContentLoad<ObjectTemplate>> ContentService::LoadTemplate(const std::string& key) {
    return StartLoad<ObjectTemplate>(
        key, ContentType::Template,
        [](const ManifestEntry& entry, const std::filesystem::path&, Bytes& bytes,
           std::string& error) -> std::shared_ptr<const ObjectTemplate> {
            auto name = RegisteredName(bytes, error);
            if (!name)
                return nullptr;
            // Checked at load time, so an unknown name fails the load with a message. Instantiate
            // looks the name up again and returns null if the factory has gone by then.
            if (!TemplateRegistry::Has(*name)) {
                error = "names the unregistered template " + Quoted(*name);
                return nullptr;
            }
            return std::make_shared<const ObjectTemplate>(ObjectTemplate{entry.key, *name});
        });
}

std::shared_ptr<ContentLoad<SoundBankData>> ContentService::LoadSoundBank(const std::string& key) {
    return StartLoad<SoundBankData>(
        key, ContentType::SoundBank,
        [](const ManifestEntry& entry, const std::filesystem::path&, Bytes& bytes, std::string&) {
            return std::make_shared<const SoundBankData>(SoundBankData{entry.key, std::move(bytes)});
        });
}

// The clip's path points to the file that was read, in the pack or in the cache folder. A cached
// one can disappear through ClearDependencyCache or a catalogue update.
std::shared_ptr<ContentLoad<VideoClip>> ContentService::LoadVideo(const std::string& key) {
    return StartLoad<VideoClip>(
        key, ContentType::Video,
        [](const ManifestEntry& entry, const std::filesystem::path& path, Bytes& bytes, std::string&) {
            return std::make_shared<const VideoClip>(VideoClip{entry.key, path, std::move(bytes)});
        });
}

// Works in two stages: the decoder turns the file into a registered scene name, then the finisher
// starts the real scene load. The operation succeeds only when that second load does. Releasing it
// after that point does not stop the scene load.
std::shared_ptr<ContentLoad<SceneAsset>> ContentService::LoadScene(const std::string& key,
                                                                   LoadSceneMode mode) {
    return StartLoad<SceneAsset>(
        key, ContentType::Scene,
        [](const ManifestEntry& entry, const std::filesystem::path&, Bytes& bytes,
           std::string& error) -> std::shared_ptr<const SceneAsset> {
            auto name = RegisteredName(bytes, error);
            if (!name)
                return nullptr;
            if (!SceneRegistry::Has(*name)) {
                error = "names the unregistered scene " + Quoted(*name);
                return nullptr;
            }
            return std::make_shared<const SceneAsset>(SceneAsset{entry.key, *name});
        },
        [this, mode](const std::shared_ptr<ContentLoad<SceneAsset>>& op,
                     std::shared_ptr<const SceneAsset> scene) {
            auto load = App::Current().Scenes().LoadSceneAsync(scene->sceneName, mode);
            // Pump watches this pair, because a cancelled scene load does not run its completion
            // callback.
            sceneLoads_.emplace_back(op, load);
            std::weak_ptr<ContentLoad<SceneAsset>> weak = op;
            load->OnCompleted([weak, scene, load] {
                auto o = weak.lock();
                if (!o)
                    return;
                if (load->Failed())
                    OperationControl::Fail(*o, load->Error());
                else
                    OperationControl::Succeed(*o, scene);
            });
        });
}

// Joins the download of the same hash if there is one, otherwise queues a new one. The callback
// gets bytes, or null with the reason.
void ContentService::EnsureDownload(const ManifestEntry& entry,
                                    const std::shared_ptr<ContentOperation>& owner, DownloadCallback done) {
    if (!CanDownload()) {
        // Deferred, so that callers see a missing host the same way as a failed download, after
        // their operation has been returned.
        Later([key = entry.key, done = std::move(done)] {
            done(nullptr, "content " + Quoted(key) + " is not built in and no content host is set");
        });
        return;
    }
    auto [it, added] = downloads_.try_emplace(entry.sha256);
    // The waiter is added before the download can start. A later caller for the same hash stops
    // after this step and shares the request.
    it->second.waiters.push_back({owner, std::move(done)});
    if (!added)
        return;
    // The first caller's entry supplies the address and the key named in error messages, even if
    // later waiters asked under other keys.
    it->second.entry = entry;
    waitingDownloads_.push_back(entry.sha256);
    StartQueuedDownloads();
}

void ContentService::StartQueuedDownloads() {
    // A limit of zero or less still allows one download, otherwise the queue would not move.
    while (runningDownloads_ < std::max(1, options_.maxParallelDownloads) && !waitingDownloads_.empty()) {
        // Copied, since pop_front destroys the element.
        const std::string sha = waitingDownloads_.front();
        waitingDownloads_.pop_front();
        auto it = downloads_.find(sha);
        if (it == downloads_.end())
            continue;
        std::error_code ec;
        std::filesystem::create_directories(cache_.FileOf(it->second.entry).parent_path(), ec);
        net::HttpRequest request;
        request.url = rewriter_.Apply(options_.remoteBaseUrl + it->second.entry.file);
        // The target is named by hash, while the address above uses the file name from the
        // catalogue.
        request.downloadPath = cache_.FileOf(it->second.entry);
        request.expectedBytes = static_cast<std::int64_t>(it->second.entry.size);
        request.timeoutSeconds = options_.requestTimeoutSeconds;
        // The slot is given back in OnDownloaded when the reply comes, or in DropWaiters when the
        // request is cancelled.
        ++runningDownloads_;
        it->second.request = http_->Request(
            std::move(request), [this, sha](net::HttpResponse response) { OnDownloaded(sha, response); });
    }
}

void ContentService::OnDownloaded(const std::string& sha256, const net::HttpResponse& response) {
    // Taking the node out of the map first means that callbacks below may start or release
    // operations without disturbing this download. It also lets a new load of the same hash begin
    // afresh.
    auto node = downloads_.extract(sha256);
    --runningDownloads_;
    if (node.empty()) {
        StartQueuedDownloads();
        return;
    }
    Download& download = node.mapped();
    std::shared_ptr<Bytes> bytes;
    std::string error;
    if (!IsCompleteBody(response)) {
        error = "download of content " + Quoted(download.entry.key) + " failed: " + FailureOf(response);
        // Removes the partial file along with any finished one.
        cache_.Remove(download.entry);
    } else {
        // The file is read back from disk, so what is checked is what later loads will find there.
        auto checked = ReadCheckedFile(cache_.FileOf(download.entry), download.entry, error);
        if (checked) {
            bytes = std::make_shared<Bytes>(std::move(*checked));
        } else {
            // Gives, for example, "downloaded content "logo" does not match its size and hash".
            error = "downloaded " + error;
            cache_.Remove(download.entry);
        }
    }
    if (!error.empty())
        Log::Warning(error);
    // The freed slot is filled before the waiters run, so their work does not hold up the queue.
    StartQueuedDownloads();
    for (auto& waiter : download.waiters)
        waiter.done(bytes, error);
}

// Runs when an operation is released while unfinished. A download that other operations still wait
// for goes on; one left without waiters is cancelled or taken off the queue.
void ContentService::DropWaiters(const ContentOperation* owner) {
    for (auto it = downloads_.begin(); it != downloads_.end();) {
        auto& waiters = it->second.waiters;
        // A waiter whose operation was destroyed without Release locks to null and does not match,
        // so its download runs to the end and fills the cache.
        std::erase_if(waiters, [owner](const Waiter& w) { return w.owner.lock().get() == owner; });
        if (!waiters.empty()) {
            ++it;
            continue;
        }
        // A request means the download occupies a slot, which has to be given back. Without one it
        // is still in the waiting queue.
        if (it->second.request) {
            http_->Cancel(it->second.request);
            --runningDownloads_;
        } else {
            std::erase(waitingDownloads_, it->first);
        }
        it = downloads_.erase(it);
    }
    StartQueuedDownloads();
}

std::uint64_t ContentService::ReceivedBytes(const ManifestEntry& entry) const {
    auto it = downloads_.find(entry.sha256);
    // Zero also covers a download that is queued but not yet started.
    if (it == downloads_.end() || !it->second.request)
        return 0;
    auto progress = http_->Progress(it->second.request);
    if (!progress || progress->receivedBytes <= 0)
        return 0;
    // Capped at the entry's size, so a reply longer than expected cannot push the progress past
    // this file's share.
    return std::min<std::uint64_t>(static_cast<std::uint64_t>(progress->receivedBytes), entry.size);
}

// Starts byte-weighted progress for an operation. The index of an entry here is the index its
// download callback must pass to MarkDone.
std::shared_ptr<ContentService::ProgressWatch> ContentService::Watch(
    const std::shared_ptr<ContentOperation>& op, std::vector<ManifestEntry> entries) {
    auto watch = std::make_shared<ProgressWatch>();
    watch->op = op;
    for (const auto& entry : entries)
        watch->totalBytes += entry.size;
    // The count is used before the vector is moved into the watch below.
    watch->done.assign(entries.size(), false);
    watch->remaining = entries.size();
    watch->entries = std::move(entries);
    watches_.push_back(watch);
    return watch;
}

// Marking an index again changes nothing, so remaining stays equal to the number of open files.
// The first error is kept and later ones are dropped.
void ContentService::MarkDone(ProgressWatch& watch, std::size_t index, const std::string& error) {
    if (watch.done[index])
        return;
    watch.done[index] = true;
    --watch.remaining;
    if (!error.empty() && watch.error.empty())
        watch.error = error;
}

void ContentService::ShowProgress(ProgressWatch& watch) const {
    auto op = watch.op.lock();
    // A watch of only empty files has no bytes to divide by, so its progress is left alone.
    if (!op || watch.totalBytes == 0)
        return;
    std::uint64_t received = 0;
    // With files of 300 and 100 bytes, the first done and 50 bytes of the second received, this
    // gives 350 of 400, or 0.875. A failed file counts in full too, as it has nothing more to wait
    // for.
    for (std::size_t i = 0; i < watch.entries.size(); ++i)
        received += watch.done[i] ? watch.entries[i].size : ReceivedBytes(watch.entries[i]);
    OperationControl::Progress(
        *op, static_cast<float>(static_cast<double>(received) / static_cast<double>(watch.totalBytes)));
}

void ContentService::UpdateProgress() {
    // Watches of ended or vanished operations go first, so only running ones query the HTTP
    // client.
    std::erase_if(watches_, [](const std::shared_ptr<ProgressWatch>& w) {
        auto op = w->op.lock();
        return !op || op->IsDone() || w->remaining == 0;
    });
    for (auto& watch : watches_)
        ShowProgress(*watch);
}

std::shared_ptr<DownloadSizeOperation> ContentService::GetDownloadSize(const std::string& keyOrLabel) {
    auto op = Track(std::make_shared<DownloadSizeOperation>());
    std::weak_ptr<DownloadSizeOperation> weak = op;
    // Computed in a later pump, against the catalogue and cache as they are then.
    Later([this, weak, keyOrLabel] {
        auto o = weak.lock();
        if (!o || o->IsDone())
            return;
        std::uint64_t bytes = 0;
        // Built-in and cached files add nothing. An unknown key or label selects nothing, and the
        // operation succeeds with 0.
        for (const auto& entry : Select(keyOrLabel)) {
            if (NeedsDownload(entry))
                bytes += entry.size;
        }
        OperationControl::Succeed(*o, bytes);
    });
    return op;
}

std::shared_ptr<ContentOperation> ContentService::DownloadDependencies(const std::string& keyOrLabel) {
    auto op = Track(std::make_shared<ContentOperation>());
    auto entries = Select(keyOrLabel);
    // What remains is only what has to come from the host. If that is nothing, which includes an
    // unknown key or label, the operation succeeds in a later pump.
    std::erase_if(entries, [this](const ManifestEntry& entry) { return !NeedsDownload(entry); });
    std::weak_ptr<ContentOperation> weak = op;
    if (entries.empty()) {
        Later([weak] {
            if (auto o = weak.lock())
                OperationControl::Succeed(*o);
        });
        return op;
    }
    auto watch = Watch(op, entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EnsureDownload(entries[i], op, [this, watch, i](std::shared_ptr<Bytes>, const std::string& error) {
            MarkDone(*watch, i, error);
            ShowProgress(*watch);
            // Only the last file to finish settles the operation. One failure does not stop the
            // others, so with three files and one failure the other two still reach the cache
            // before the operation fails with the first error.
            if (watch->remaining > 0)
                return;
            auto o = watch->op.lock();
            if (!o || o->IsDone())
                return;
            if (watch->error.empty())
                OperationControl::Succeed(*o);
            else
                OperationControl::Fail(*o, watch->error);
        });
    }
    return op;
}

std::shared_ptr<ContentOperation> ContentService::ClearDependencyCache(const std::string& keyOrLabel) {
    auto op = Track(std::make_shared<ContentOperation>());
    std::weak_ptr<ContentOperation> weak = op;
    // The files are removed even if the operation has been released by then; only the report of
    // success needs it. Built-in files are not touched.
    Later([this, weak, keyOrLabel] {
        for (const auto& entry : Select(keyOrLabel)) {
            // A file still being downloaded belongs to that download; it is checked when it lands.
            if (!BuiltInFile(entry) && !downloads_.contains(entry.sha256))
                cache_.Remove(entry);
        }
        if (auto o = weak.lock())
            OperationControl::Succeed(*o);
    });
    return op;
}

// Callers check CanDownload first. The callback receives a parsed manifest or an error; nothing is
// stored here, so checking and updating can share it.
void ContentService::FetchCatalogue(CatalogueCallback done) {
    net::HttpRequest request;
    request.url = rewriter_.Apply(options_.remoteBaseUrl + "manifest.json");
    request.timeoutSeconds = options_.requestTimeoutSeconds;
    request.maxBodyBytes = kMaxCatalogueBytes;
    // The callback has to know its own handle, which exists only once Request returns. Sharing a
    // box that is filled in afterwards solves that.
    auto handle = std::make_shared<net::HttpRequestHandle>();
    *handle = http_->Request(
        std::move(request), [this, handle, done = std::move(done)](net::HttpResponse response) {
            // A finished request leaves the list, so the destructor cancels only those still
            // running.
            std::erase(catalogueRequests_, *handle);
            if (!IsCompleteBody(response)) {
                done(std::nullopt, "the content catalogue cannot be fetched: " + FailureOf(response));
                return;
            }
            std::string error;
            auto manifest = Manifest::Parse(response.body, error);
            if (!manifest) {
                done(std::nullopt, "the content catalogue is refused: " + error);
                return;
            }
            done(std::move(manifest), {});
        });
    catalogueRequests_.push_back(*handle);
}

// Downloads the whole manifest just to compare versions and then discards it; UpdateCatalogues
// fetches it again.
std::shared_ptr<CatalogueOperation> ContentService::CheckForCatalogueUpdates() {
    auto op = Track(std::make_shared<CatalogueOperation>());
    if (!CanDownload()) {
        FailLater(op, "no content host is set");
        return op;
    }
    std::weak_ptr<CatalogueOperation> weak = op;
    FetchCatalogue([this, weak](std::optional<Manifest> manifest, const std::string& error) {
        auto o = weak.lock();
        if (!o || o->IsDone())
            return;
        if (!manifest) {
            OperationControl::Fail(*o, error);
            return;
        }
        std::vector<std::string> updates;
        // Any difference counts, so a host that goes back to an earlier version also offers an
        // update.
        if (manifest->Version() != Active().Version())
            updates.emplace_back(kCatalogueId);
        OperationControl::Succeed(*o, std::move(updates));
    });
    return op;
}

std::shared_ptr<CatalogueOperation> ContentService::UpdateCatalogues(std::vector<std::string> catalogueIds) {
    auto op = Track(std::make_shared<CatalogueOperation>());
    std::weak_ptr<CatalogueOperation> weak = op;
    // One unknown id fails the whole call before anything is fetched. An empty list succeeds below
    // without contacting the host.
    for (const auto& id : catalogueIds) {
        if (id != kCatalogueId) {
            FailLater(op, "there is no content catalogue " + Quoted(id));
            return op;
        }
    }
    if (catalogueIds.empty()) {
        Later([weak] {
            if (auto o = weak.lock())
                OperationControl::Succeed(*o, std::vector<std::string>{});
        });
        return op;
    }
    if (!CanDownload()) {
        FailLater(op, "no content host is set");
        return op;
    }
    FetchCatalogue([this, weak, ids = std::move(catalogueIds)](std::optional<Manifest> manifest,
                                                               const std::string& fetchError) {
        auto o = weak.lock();
        // Release does not cancel the catalogue request, so its reply may arrive for an ended
        // operation. The catalogue is then left as it was.
        if (!o || o->IsDone())
            return;
        std::string error = fetchError;
        // Saved before it is put to use: if writing fails, the service keeps its current catalogue
        // and the operation fails. Without a manifest, the error is still the one from the fetch.
        if (manifest && manifest->Save(cache_.CatalogueOf(std::string(kCatalogueId)), error)) {
            updated_ = std::move(*manifest);
            // Has to follow the assignment, because pruning keeps the files that the active
            // catalogue names.
            PruneCache();
            Log::Info("Content catalogue updated to version " + updated_->Version());
            OperationControl::Succeed(*o, ids);
            return;
        }
        OperationControl::Fail(*o, error);
    });
    return op;
}

// Keeps the cached files the active catalogue needs. A cached copy of something the pack already
// holds is not kept.
void ContentService::PruneCache() {
    std::set<std::string> keep;
    for (const auto& entry : Active().Entries()) {
        if (!BuiltInFile(entry))
            keep.insert(entry.sha256);
    }
    // Files being downloaded stay even if the new catalogue no longer lists them, so pruning does
    // not delete a partial file under a running request.
    for (const auto& [sha, download] : downloads_)
        keep.insert(sha);
    cache_.RemoveAllBut(keep);
}

// One step of the service: progress, cancelled scene loads, deferred work, then clearing the list
// of live operations. Completion callbacks can run from here.
void ContentService::Pump() {
    UpdateProgress();
    std::erase_if(sceneLoads_, [](const auto& pair) {
        auto op = pair.first.lock();
        // Without this check the operation would wait for good, as the cancelled load reports
        // nothing.
        if (op && !op->IsDone() && pair.second->Cancelled())
            OperationControl::Fail(*op, "the scene load was cancelled by another scene load");
        return !op || op->IsDone();
    });
    // Work queued by what runs here waits for the next pump.
    auto due = std::move(queued_);
    // A moved-from container has no guaranteed content, so it is emptied explicitly.
    queued_.clear();
    for (auto& work : due)
        work();
    // Done after the work, so operations that it settled leave the list in the same pump.
    std::erase_if(live_, [](const std::weak_ptr<ContentOperation>& weak) {
        auto op = weak.lock();
        return !op || op->IsDone();
    });
}

int InstallContentService(App& app, std::shared_ptr<IContentService> service) {
    app.Services().Set<IContentService>(service);
    // The hook shares ownership, so the service lives at least as long as the hook. Pumping in
    // this phase is what places deferred completions there. The return value is that of
    // AddPhaseHook.
    return app.AddPhaseHook(FramePhase::AsyncCompletions, [service] { service->Pump(); });
}

}  // namespace engine::content

/*
 * Answers content requests from values set in memory, with no files or network, and lets the
 * caller decide when each request ends and how. Every request makes an operation and hands Start a
 * finish callback; the operation then sits in running_ until Pump runs that callback, so nothing
 * completes inside the call that requested it. Holding a kind keeps its new operations in running_
 * across pumps until Finish releases them. The callbacks read the configured content when they run
 * rather than when the request was made, so changes made before the pump still count.
 */
#include "engine/content/FakeContentService.h"

#include <algorithm>

#include "engine/core/App.h"

namespace engine::content {

FakeContentService::FakeContentService() = default;

FakeContentService::~FakeContentService() {
    // Operations that have not been pumped yet would otherwise never end for whoever still holds
    // them. Their finish callbacks are not run.
    for (auto& r : running_)
        OperationControl::Abandon(*r.op);
}

void FakeContentService::SetText(const std::string& key, std::string text, std::vector<std::string> labels) {
    SetAsset<TextAsset>(key, std::make_shared<const TextAsset>(TextAsset{key, std::move(text)}),
                        std::move(labels));
}

void FakeContentService::SetData(const std::string& key, std::string json, std::vector<std::string> labels) {
    SetAsset<DataAsset>(key, std::make_shared<const DataAsset>(DataAsset{key, std::move(json)}),
                        std::move(labels));
}

void FakeContentService::SetTemplate(const std::string& key, std::string factoryName) {
    SetAsset<ObjectTemplate>(
        key, std::make_shared<const ObjectTemplate>(ObjectTemplate{key, std::move(factoryName)}));
}

void FakeContentService::SetScene(const std::string& key, std::string sceneName) {
    SetAsset<SceneAsset>(key, std::make_shared<const SceneAsset>(SceneAsset{key, std::move(sceneName)}));
}

void FakeContentService::SetFailure(const std::string& key, std::string error) {
    // typeid(void) matches no asset type, and StartLoad looks at the failure text before the type,
    // so its loads report this error. The key still counts as present for HasKey, but it has no
    // labels.
    entries_[key] = Entry{nullptr, typeid(void), std::move(error), {}, 0};
}

void FakeContentService::Remove(const std::string& key) {
    entries_.erase(key);
}

void FakeContentService::SetDownloadSize(const std::string& keyOrLabel, std::uint64_t bytes) {
    downloadSizes_[keyOrLabel] = bytes;
}

// Replaces the whole list. A check that has started but is not yet pumped reports the new list.
void FakeContentService::SetCatalogueUpdates(std::vector<std::string> catalogueIds) {
    catalogueUpdates_ = std::move(catalogueIds);
}

void FakeContentService::SetKindFailure(Kind kind, std::string error) {
    // Start reads this, so only operations started afterwards are affected. An empty error turns
    // the failure off again.
    kindFailures_[kind] = std::move(error);
}

void FakeContentService::SetHold(Kind kind, bool hold) {
    // Start copies the flag into each operation. Clearing it therefore does not release operations
    // already held; Finish does that.
    holds_[kind] = hold;
}

// An empty key matches every operation of the kind.
bool FakeContentService::Matches(const Running& r, Kind kind, const std::string& key) {
    return r.kind == kind && (key.empty() || r.key == key);
}

// Only lifts the hold: the operations complete in the next Pump. Returns how many were released,
// so operations that were not held are not counted, and a second call straight after the first
// returns 0.
int FakeContentService::Finish(Kind kind, const std::string& key) {
    int count = 0;
    for (auto& r : running_) {
        if (Matches(r, kind, key) && r.held) {
            r.held = false;
            ++count;
        }
    }
    return count;
}

// Releases one operation, held or not, and with a non-empty error makes it fail whatever its
// content is. Returns false when the operation is already done or no longer in running_, which
// includes those Pump has taken out to finish.
bool FakeContentService::Finish(const std::shared_ptr<ContentOperation>& op, std::string error) {
    for (auto& r : running_) {
        if (r.op != op || op->IsDone())
            continue;
        r.held = false;
        if (!error.empty()) {
            std::weak_ptr<ContentOperation> weak = op;
            r.finish = [weak, error] {
                if (auto o = weak.lock())
                    OperationControl::Fail(*o, error);
            };
        }
        return true;
    }
    return false;
}

void FakeContentService::SetProgress(Kind kind, const std::string& key, float fraction) {
    for (auto& r : running_) {
        if (Matches(r, kind, key))
            OperationControl::Progress(*r.op, fraction);
    }
}

// Counts from started_, which keeps finished operations too, so this is the number of requests
// made so far.
int FakeContentService::Count(Kind kind, const std::string& key) const {
    return static_cast<int>(std::count_if(started_.begin(), started_.end(), [&](const Started& s) {
        return s.kind == kind && (key.empty() || s.key == key);
    }));
}

// Pump takes an operation out of running_ before finishing it, so a scene load that is still
// waiting for the scene manager is no longer counted here.
int FakeContentService::RunningCount(Kind kind, const std::string& key) const {
    return static_cast<int>(std::count_if(running_.begin(), running_.end(), [&](const Running& r) {
        return Matches(r, kind, key) && !r.op->IsDone();
    }));
}

void FakeContentService::Start(Kind kind, std::string key, std::shared_ptr<ContentOperation> op,
                               std::function<void()> finish) {
    started_.push_back({kind, key, op});
    auto failure = kindFailures_.find(kind);
    if (failure != kindFailures_.end() && !failure->second.empty()) {
        // The replacement drops the normal callback, so its side effects do not happen either: a
        // failed download leaves the configured size as it was.
        std::weak_ptr<ContentOperation> weak = op;
        finish = [weak, error = failure->second] {
            if (auto o = weak.lock())
                OperationControl::Fail(*o, error);
        };
    }
    // The hold is fixed here from the kind's current setting. The key is moved only now because
    // the record in started_ needed its own copy.
    running_.push_back({kind, std::move(key), std::move(op), std::move(finish), holds_[kind]});
}

template <class T>
std::shared_ptr<ContentLoad<T>> FakeContentService::StartLoad(const std::string& key) {
    auto op = std::make_shared<ContentLoad<T>>(key);
    // The callback holds the operation weakly and so does not itself keep it alive. Capturing
    // `this` is sound because the callback is stored in running_ and run only from Pump.
    std::weak_ptr<ContentLoad<T>> weak = op;
    Start(Kind::Load, key, op, [this, weak, key] {
        auto o = weak.lock();
        if (!o)
            return;
        // Looked up at pump time: content set after the request is found, and content removed in
        // the meantime fails the load.
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            OperationControl::Fail(*o, "no content under key \"" + key + "\"");
        } else if (!it->second.failure.empty()) {
            // The type has to match exactly, since the static cast below checks nothing. Loading a
            // text key as data ends here with an error.
            OperationControl::Fail(*o, it->second.failure);
        } else if (it->second.type != typeid(const T*)) {
            OperationControl::Fail(*o, "content \"" + key + "\" is of another type");
        } else {
            OperationControl::Succeed(*o, std::static_pointer_cast<const T>(it->second.asset));
        }
    });
    return op;
}

std::shared_ptr<ContentLoad<TextAsset>> FakeContentService::LoadText(const std::string& key) {
    return StartLoad<TextAsset>(key);
}
std::shared_ptr<ContentLoad<DataAsset>> FakeContentService::LoadData(const std::string& key) {
    return StartLoad<DataAsset>(key);
}
std::shared_ptr<ContentLoad<Sprite>> FakeContentService::LoadSprite(const std::string& key) {
    return StartLoad<Sprite>(key);
}
std::shared_ptr<ContentLoad<ObjectTemplate>> FakeContentService::LoadTemplate(const std::string& key) {
    return StartLoad<ObjectTemplate>(key);
}
std::shared_ptr<ContentLoad<SoundBankData>> FakeContentService::LoadSoundBank(const std::string& key) {
    return StartLoad<SoundBankData>(key);
}
std::shared_ptr<ContentLoad<VideoClip>> FakeContentService::LoadVideo(const std::string& key) {
    return StartLoad<VideoClip>(key);
}

std::shared_ptr<ContentLoad<SceneAsset>> FakeContentService::LoadScene(const std::string& key,
                                                                       LoadSceneMode mode) {
    auto op = std::make_shared<ContentLoad<SceneAsset>>(key);
    std::weak_ptr<ContentLoad<SceneAsset>> weak = op;
    // Finishes in two stages: Pump starts the real scene load through the current App, and the
    // operation ends when the scene manager reports back. An App must therefore exist by the time
    // of the pump.
    Start(Kind::Load, key, op, [this, weak, key, mode] {
        auto o = weak.lock();
        if (!o)
            return;
        auto it = entries_.find(key);
        if (it == entries_.end() || it->second.type != typeid(const SceneAsset*)) {
            OperationControl::Fail(*o, "no scene under key \"" + key + "\"");
            return;
        }
        auto scene = std::static_pointer_cast<const SceneAsset>(it->second.asset);
        auto load = App::Current().Scenes().LoadSceneAsync(scene->sceneName, mode);
        // Does not capture `this`, because the scene load may outlast this service. If the
        // operation has been released by then, the scene's result is dropped.
        load->OnCompleted([weak, scene, load] {
            if (auto o = weak.lock()) {
                if (load->Failed())
                    OperationControl::Fail(*o, load->Error());
                else
                    OperationControl::Succeed(*o, scene);
            }
        });
    });
    return op;
}

bool FakeContentService::HasKey(const std::string& key) const {
    return entries_.contains(key);
}

std::vector<std::string> FakeContentService::KeysWithLabel(const std::string& label) const {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : entries_) {
        if (std::find(entry.labels.begin(), entry.labels.end(), label) != entry.labels.end())
            keys.push_back(key);
    }
    return keys;
}

std::shared_ptr<DownloadSizeOperation> FakeContentService::GetDownloadSize(const std::string& keyOrLabel) {
    auto op = std::make_shared<DownloadSizeOperation>();
    std::weak_ptr<DownloadSizeOperation> weak = op;
    Start(Kind::DownloadSize, keyOrLabel, op, [this, weak, keyOrLabel] {
        auto o = weak.lock();
        if (!o)
            return;
        auto it = downloadSizes_.find(keyOrLabel);
        // A key or label with no configured size succeeds with 0, as if nothing needed
        // downloading.
        OperationControl::Succeed(*o, it != downloadSizes_.end() ? it->second : std::uint64_t{0});
    });
    return op;
}

std::shared_ptr<ContentOperation> FakeContentService::DownloadDependencies(const std::string& keyOrLabel) {
    auto op = std::make_shared<ContentOperation>();
    std::weak_ptr<ContentOperation> weak = op;
    Start(Kind::Download, keyOrLabel, op, [this, weak, keyOrLabel] {
        if (auto o = weak.lock()) {
            // After a download the same key or label reports nothing left: with 5000 set, a size
            // query gives 5000 before this runs and 0 after it. Clearing the cache does not bring
            // the 5000 back.
            downloadSizes_[keyOrLabel] = 0;
            OperationControl::Succeed(*o);
        }
    });
    return op;
}

std::shared_ptr<ContentOperation> FakeContentService::ClearDependencyCache(const std::string& keyOrLabel) {
    auto op = std::make_shared<ContentOperation>();
    std::weak_ptr<ContentOperation> weak = op;
    Start(Kind::ClearCache, keyOrLabel, op, [weak] {
        if (auto o = weak.lock())
            OperationControl::Succeed(*o);
    });
    return op;
}

std::shared_ptr<CatalogueOperation> FakeContentService::CheckForCatalogueUpdates() {
    auto op = std::make_shared<CatalogueOperation>();
    std::weak_ptr<CatalogueOperation> weak = op;
    Start(Kind::CatalogueCheck, {}, op, [this, weak] {
        if (auto o = weak.lock())
            OperationControl::Succeed(*o, catalogueUpdates_);
    });
    return op;
}

std::shared_ptr<CatalogueOperation> FakeContentService::UpdateCatalogues(
    std::vector<std::string> catalogueIds) {
    auto op = std::make_shared<CatalogueOperation>();
    std::weak_ptr<CatalogueOperation> weak = op;
    // The joined ids become the operation's key, so updating "a" and "b" is counted and finished
    // under "a,b", not under either id alone.
    std::string joined;
    for (const auto& id : catalogueIds)
        joined += (joined.empty() ? "" : ",") + id;
    Start(Kind::CatalogueUpdate, joined, op, [this, weak, ids = std::move(catalogueIds)] {
        if (auto o = weak.lock()) {
            // Applied updates are no longer offered: with "a" and "b" pending, updating "a" leaves
            // "b" for the next check. The result lists the requested ids, including those that
            // were not pending.
            std::erase_if(catalogueUpdates_, [&](const std::string& id) {
                return std::find(ids.begin(), ids.end(), id) != ids.end();
            });
            OperationControl::Succeed(*o, ids);
        }
    });
    return op;
}

void FakeContentService::Pump() {
    // Work started by a callback below waits for the next pump, as with the real service.
    std::vector<Running> due;
    // Due operations are moved out before any callback runs, because a callback may start new ones
    // and the push into running_ would invalidate this iterator. Operations that are already done
    // are dropped without running their callback, even when held.
    for (auto it = running_.begin(); it != running_.end();) {
        if (it->op->IsDone()) {
            it = running_.erase(it);
        } else if (!it->held) {
            due.push_back(std::move(*it));
            it = running_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& r : due) {
        // An earlier callback in this same pass may have ended this operation, so it is checked
        // again.
        if (!r.op->IsDone())
            r.finish();
    }
}

}  // namespace engine::content

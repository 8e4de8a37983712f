#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/content/AddressRewriter.h"
#include "engine/content/IContentService.h"

namespace engine::content {

// A scripted content service for tests of its clients. Keys hold whatever the test sets; a key that
// was not set fails to load as with the real service. Every operation is recorded and finishes at
// the next Pump, unless its kind is held: then it runs until the test lets it go (Finish) or sets
// its progress.
class FakeContentService final : public IContentService {
public:
    enum class Kind { Load, DownloadSize, Download, ClearCache, CatalogueCheck, CatalogueUpdate };

    struct Started {
        Kind kind;
        std::string key;  // key, label or catalogue ids joined by ","
        std::shared_ptr<ContentOperation> op;
    };

    FakeContentService();
    ~FakeContentService() override;

    // The asset a key loads as; a load of another type fails.
    template <class T>
    void SetAsset(const std::string& key, std::shared_ptr<const T> asset,
                  std::vector<std::string> labels = {}) {
        entries_[key] = Entry{std::move(asset), typeid(const T*), {}, std::move(labels), 0};
    }
    void SetText(const std::string& key, std::string text, std::vector<std::string> labels = {});
    void SetData(const std::string& key, std::string json, std::vector<std::string> labels = {});
    void SetTemplate(const std::string& key, std::string factoryName);
    void SetScene(const std::string& key, std::string sceneName);
    // Listed, but every load of it fails with `error`.
    void SetFailure(const std::string& key, std::string error);
    void Remove(const std::string& key);
    // Bytes a download size query reports for a key or label (a download sets them to 0).
    void SetDownloadSize(const std::string& keyOrLabel, std::uint64_t bytes);
    void SetCatalogueUpdates(std::vector<std::string> catalogueIds);
    // Operations of the kind end as failures with `error` (empty: succeed again).
    void SetKindFailure(Kind kind, std::string error);

    // Held operations of the kind stay running until Finish; releasing the hold does not finish
    // those already started.
    void SetHold(Kind kind, bool hold);
    // Lets the running operations of the kind (and key, when not empty) finish at the next Pump.
    int Finish(Kind kind, const std::string& key = {});
    // Lets one running operation finish at the next Pump; with an error it fails with it instead.
    bool Finish(const std::shared_ptr<ContentOperation>& op, std::string error = {});
    // Sets the progress of running operations of the kind and key.
    void SetProgress(Kind kind, const std::string& key, float fraction);

    const std::vector<Started>& StartedOperations() const { return started_; }
    int Count(Kind kind, const std::string& key = {}) const;
    // Operations of the kind (and key) that have not finished yet.
    int RunningCount(Kind kind, const std::string& key = {}) const;
    std::string Rewrite(const std::string& address) { return rewriter_.Apply(address); }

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
    struct Entry {
        std::shared_ptr<const void> asset;
        std::type_index type = typeid(void);
        std::string failure;
        std::vector<std::string> labels;
        std::uint64_t downloadSize = 0;
    };
    struct Running {
        Kind kind;
        std::string key;
        std::shared_ptr<ContentOperation> op;
        std::function<void()> finish;
        bool held = false;
    };

    template <class T>
    std::shared_ptr<ContentLoad<T>> StartLoad(const std::string& key);
    void Start(Kind kind, std::string key, std::shared_ptr<ContentOperation> op,
               std::function<void()> finish);
    static bool Matches(const Running& r, Kind kind, const std::string& key);

    std::map<std::string, Entry> entries_;
    std::map<std::string, std::uint64_t> downloadSizes_;
    std::vector<std::string> catalogueUpdates_;
    std::map<Kind, std::string> kindFailures_;
    std::map<Kind, bool> holds_;
    std::vector<Running> running_;
    std::vector<Started> started_;
    AddressRewriter rewriter_;
};

}  // namespace engine::content

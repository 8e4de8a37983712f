/*
 * Fills MultiLanguageService twice: Awake loads the sets held by the component, and
 * UpdateLocaleFile starts a task that loads them again with downloadable replacements. Both load
 * rollback languages first and the current language last, so its entries replace theirs. The
 * object outlives scene changes until Update sees the last scene; if a reload has been started,
 * the task destroys the object instead.
 */
#include "game/localisation/MultiLanguageServiceInitializer.h"

#include <memory>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/content/AssetStore.h"
#include "game/localisation/MultiLanguageService.h"

namespace {

using TextRef = std::shared_ptr<AssetStore::AssetRef<engine::content::TextAsset>>;

// Gives the handle back however the wait ends, also when the initializer goes while a load runs.
struct ReleaseOnExit {
    // A reference, because the handle is assigned only after this guard exists.
    TextRef& handle;
    ~ReleaseOnExit() {
        if (handle)
            handle->Release();
    }
};

}  // namespace

const MultiLanguageServiceInitializer::LanguageFile* MultiLanguageServiceInitializer::CurrentLangFile()
    const {
    // The index is checked on each use, since the list of sets may have changed after Awake stored
    // it.
    if (!currentLangFile_ || *currentLangFile_ >= languageFiles.size())
        return nullptr;
    return &languageFiles[*currentLangFile_].value;
}

std::vector<const MultiLanguageServiceInitializer::LanguageFile*> MultiLanguageServiceInitializer::LoadOrder()
    const {
    std::vector<const LanguageFile*> order;
    for (std::size_t i = 0; i < languageFiles.size(); ++i) {
        const auto& resource = languageFiles[i];
        // An empty currentLangFile_ compares unequal to every index, so without a current language
        // all matching rollback sets are taken. The pointers refer into languageFiles.
        if (resource.condition.IsMatch() && i != currentLangFile_ && resource.value.IsRollbackLanguage())
            order.push_back(&resource.value);
    }
    if (const LanguageFile* current = CurrentLangFile())
        order.push_back(current);
    return order;
}

void MultiLanguageServiceInitializer::Awake() {
    currentLangFile_.reset();
    for (std::size_t i = 0; i < languageFiles.size(); ++i) {
        const auto& resource = languageFiles[i];
        if (!resource.condition.IsMatch())
            continue;
        if (resource.value.langId == MultiLanguageService::LanguageId) {
            // Only noted here and loaded after the loop, so that rollback sets further down cannot
            // overwrite it. If several sets match, the last one counts.
            currentLangFile_ = i;
        } else if (resource.value.IsRollbackLanguage()) {
            for (const auto& file : resource.value.files)
                MultiLanguageService::LoadText(file.text);
        }
    }
    if (const LanguageFile* current = CurrentLangFile()) {
        for (const auto& file : current->files)
            MultiLanguageService::LoadText(file.text);
    }
    engine::GameObject::DontDestroyOnLoad(&GetGameObject());
    // Remembers the starting scene, so Update reacts only to a change.
    lastActiveScene_ = engine::App::Current().Scenes().ActiveScene().Handle();
    listening_ = true;
}

void MultiLanguageServiceInitializer::Update() {
    if (!listening_)
        return;
    engine::Scene& active = engine::App::Current().Scenes().ActiveScene();
    if (active.Handle() == lastActiveScene_)
        return;
    // Stored before the name is tested, so a scene that is not the last one is looked at once, not
    // on every frame.
    lastActiveScene_ = active.Handle();
    if (active.Name() != kLastScene)
        return;
    listening_ = false;
    if (!loading_)
        engine::GameObject::Destroy(&GetGameObject());
}

void MultiLanguageServiceInitializer::UpdateLocaleFile() {
    // Set before the task starts, so Update leaves the destruction of the object to the task.
    loading_ = true;
    StartTask(ReloadDownloadable());
}

engine::Task MultiLanguageServiceInitializer::ReloadDownloadable() {
    std::string buffer;
    for (const LanguageFile* set : LoadOrder()) {
        // Copied: the scene may change its sets while a load is awaited.
        const std::vector<engine::content::TextAsset> files = set->files;
        for (const auto& file : files) {
            const std::string key = std::string(kDownloadablePrefix) + file.key;
            TextRef handle;
            ReleaseOnExit release{handle};
            try {
                // If this throws, the handle stays null and the built-in text is used below.
                handle = AssetStore::Get<engine::content::TextAsset>(key);
            } catch (const InvalidAssetTypeError& error) {
                engine::Log::Warning(error.what());
            }
            // Waits only while the asset is neither present nor failed.
            if (handle && !handle->Obj() && !handle->IsFailed()) {
                auto prepared = handle->WaitForPrepare();
                co_await prepared;
            }
            const bool loaded = handle && handle->Obj();
            buffer += loaded ? handle->Obj()->text : file.text;
            // Separates the files: without it, one ending in "a=1" and a next one starting with
            // "b=2" would merge into a single entry.
            buffer += '\n';
        }
    }
    // Loads everything in one go after the last wait, so lookups made during the waits still see
    // the old texts.
    MultiLanguageService::LoadText(buffer);
    engine::GameObject::Destroy(&GetGameObject());
}

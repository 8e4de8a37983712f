#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/content/ContentAssets.h"
#include "engine/core/Task.h"
#include "game/ui/ConditionalComponent.h"

// Fills the locale table when the first scene starts: the built-in files of every rollback language,
// then those of the game's language, so that its entries replace rollback entries of the same keys.
// After a content update UpdateLocaleFile reloads the same files from their downloadable replacements
// ("local." + the built-in file's name). Its object outlives scene loads until that reload has run, or,
// when none runs, until "MainMenu" becomes the active scene.
class MultiLanguageServiceInitializer : public ConditionalComponent {
public:
    static constexpr std::string_view kDownloadablePrefix = "local.";
    static constexpr std::string_view kLastScene = "MainMenu";

    struct LanguageFile {
        std::string langId;
        bool isRollbackLanguage = false;
        Condition isRollbackLanguageCondition;
        // Built-in locale files: the asset's key is its name.
        std::vector<engine::content::TextAsset> files;

        bool IsRollbackLanguage() const {
            return isRollbackLanguage && isRollbackLanguageCondition.IsMatch();
        }
    };

    // Scene field: the file sets per language, in authoring order.
    std::vector<Resource<LanguageFile>> languageFiles;

    // The file set of the game's language found when the initializer was created; none without one.
    const LanguageFile* CurrentLangFile() const;
    bool Loading() const { return loading_; }

    // Reloads every locale file from its downloadable replacement, the built-in text standing in for
    // one that does not load, and then removes the initializer's object. Runs across frames.
    void UpdateLocaleFile();

protected:
    void Awake() override;
    void Update() override;

private:
    // The matching rollback sets other than the current one, then the current one.
    std::vector<const LanguageFile*> LoadOrder() const;
    engine::Task ReloadDownloadable();

    std::optional<std::size_t> currentLangFile_;
    bool loading_ = false;
    bool listening_ = false;
    int lastActiveScene_ = 0;
};

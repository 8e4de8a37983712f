/*
 * Takes the part of each file's key before the first dot as its language, gathers the files under
 * it in a map, and moves the filled sets out.
 */
#include "game/localisation/BuiltInLocaleFiles.h"

#include <map>

#include "game/localisation/MultiLanguageService.h"

std::vector<MultiLanguageServiceInitializer::Resource<MultiLanguageServiceInitializer::LanguageFile>>
BuiltInLanguageFiles() {
    using LanguageFile = MultiLanguageServiceInitializer::LanguageFile;
    std::map<std::string, LanguageFile> byLanguage;
    for (const auto& file : BuiltInLocaleFiles()) {
        // A key without a dot counts whole as the language id, since find then gives npos.
        const std::string langId = file.key.substr(0, file.key.find('.'));
        LanguageFile& set = byLanguage[langId];
        set.langId = langId;
        set.isRollbackLanguage = langId != MultiLanguageService::LanguageId;
        set.files.push_back(file);
    }
    std::vector<MultiLanguageServiceInitializer::Resource<LanguageFile>> sets;
    for (auto& [langId, set] : byLanguage)
        sets.push_back({{}, std::move(set)});
    return sets;
}

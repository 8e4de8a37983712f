#pragma once

#include <vector>

#include "game/localisation/MultiLanguageService.h"
#include "game/ui/ConditionalComponent.h"
#include "game/ui/ConditionalExtensions.h"

// Of the files that match this build, the first in the game's language, else the first rollback file
// whose own condition matches. `language`, `isRollback` and `rollbackCondition` read a file's fields.
template <class File, class Language, class IsRollback, class RollbackCondition>
std::optional<File> ChooseLanguageFile(const std::vector<ConditionalComponent::Resource<File>>& files,
                                       Language language, IsRollback isRollback,
                                       RollbackCondition rollbackCondition) {
    const std::vector<File> matching = ConditionalExtensions::GetAllResources(files);
    for (const File& file : matching) {
        if (language(file) == MultiLanguageService::Language)
            return file;
    }
    for (const File& file : matching) {
        if (isRollback(file) && rollbackCondition(file).IsMatch())
            return file;
    }
    return std::nullopt;
}

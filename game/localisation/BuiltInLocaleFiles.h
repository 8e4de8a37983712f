#pragma once

#include <string>
#include <vector>

#include "engine/content/ContentAssets.h"
#include "game/localisation/MultiLanguageServiceInitializer.h"

// The locale files built into the program, by name ("zh-Hant.system"): a name begins with its
// language id and a dot. Their downloadable replacements are "local." + the name.
const std::vector<engine::content::TextAsset>& BuiltInLocaleFiles();

// The built-in files as the first scene's initializer takes them: one set per language in name order,
// every language but the game's own a rollback.
std::vector<MultiLanguageServiceInitializer::Resource<MultiLanguageServiceInitializer::LanguageFile>>
BuiltInLanguageFiles();

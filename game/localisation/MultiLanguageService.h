#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Statics.h"
#include "engine/device/SystemLanguage.h"
#include "game/localisation/AFArgument.h"

// The process-wide table of locale texts by dotted key, filled from locale files. A lookup never
// fails: a missing key gives the empty text (or the key itself where a rollback is passed).
//
// Locale files are downloaded content, so any text is safe to load. Main thread only.
class MultiLanguageService {
public:
    using AFArgument = Quorvel::AdvancedFormat::AFArgument;
    using AFGetter = Quorvel::AdvancedFormat::AFGetter;
    using Arguments = std::span<const AFArgument>;

    // A plain text or constant template (text, no getter), a template that depends on its arguments
    // (no text, a getter), or a template that failed to compile (the empty text, no getter).
    struct Entry {
        std::optional<std::string> text;
        AFGetter getter;
    };

    // The game's one language; other languages serve only as rollback sources of keys it lacks.
    static constexpr engine::SystemLanguage Language = engine::SystemLanguage::ChineseTraditional;
    static constexpr std::string_view LanguageId = "zh-Hant";

    // Adds the entries of one locale text; an entry already stored under a key is replaced.
    static void LoadText(std::string_view data);

    // The text of `key`. Without arguments the entry's text (empty for a template that needs them);
    // with arguments the template's result, or the entry's text formatted positionally ("{0}",
    // "{1,-4:F2}", "{{" for a brace). A pattern that does not format is shown unformatted.
    static std::string GetText(std::string_view key, std::optional<std::string_view> rollback = std::nullopt,
                               Arguments args = {});
    static std::string GetLocaleText(std::string_view key) { return GetText(key); }
    // Callers pass a server message as both key and rollback, so a message that is no key shows as it is.
    static std::string GetLocaleText(std::string_view key, std::string_view rollback) {
        return GetText(key, rollback);
    }
    static std::string FormatLocaleText(std::string_view key, Arguments args) {
        return GetText(key, std::nullopt, args);
    }
    static std::string FormatLocaleText(std::string_view key, std::initializer_list<AFArgument> args) {
        return GetText(key, std::nullopt, Arguments(args.begin(), args.size()));
    }

    static bool HasKey(std::string_view key);
    static const Entry* Find(std::string_view key);
    static std::size_t Count() { return texts_.size(); }

private:
    static std::map<std::string, Entry, std::less<>> texts_;
    static engine::StaticReset reset_;
};

/*
 * Holds the table of texts and answers lookups from it. Templates are compiled when a file is
 * loaded, so a lookup only finds the entry and then returns its text, calls its getter or formats
 * its pattern. Later loads overwrite earlier ones, so the order of LoadText calls decides which
 * language wins.
 */
#include "game/localisation/MultiLanguageService.h"

#include "game/localisation/AFCompiler.h"
#include "game/localisation/LocaleText.h"

std::map<std::string, MultiLanguageService::Entry, std::less<>> MultiLanguageService::texts_;
engine::StaticReset MultiLanguageService::reset_([] { texts_.clear(); });

namespace {

MultiLanguageService::Entry ReadValue(std::string_view value) {
    MultiLanguageService::Entry entry;
    const auto header = LocaleText::ReadTemplateHeader(value);
    if (!header) {
        entry.text = LocaleText::Unescape(value);
        return entry;
    }
    if (header->complete &&
        Quorvel::AdvancedFormat::AFCompiler::Compile(header->body, header->names, entry.text, entry.getter))
        return entry;
    // Returns a fresh entry, so nothing a failed compile may have written to the other one is
    // stored.
    return MultiLanguageService::Entry{std::string(), {}};
}

}  // namespace

void MultiLanguageService::LoadText(std::string_view data) {
    LocaleText::ForEachLine(data, [](const LocaleText::Line& line) {
        Entry entry = ReadValue(line.value);
        // The map's transparent comparison finds a string_view without building a string; one is
        // made only for a new key.
        auto it = texts_.find(line.key);
        if (it == texts_.end())
            texts_.emplace(std::string(line.key), std::move(entry));
        else
            it->second = std::move(entry);
    });
}

std::string MultiLanguageService::GetText(std::string_view key, std::optional<std::string_view> rollback,
                                          Arguments args) {
    if (key.empty())
        return {};
    const Entry* entry = Find(key);
    // Only whether the rollback is non-empty matters: the key is what gets returned, not the
    // rollback's text.
    if (!entry)
        return rollback && !rollback->empty() ? std::string(key) : std::string();
    // Without arguments no formatting runs, so "{0}" and "{{" stay as written.
    if (args.empty())
        return entry->text.value_or(std::string());
    if (entry->getter)
        return entry->getter(args);
    const std::string& pattern = entry->text ? *entry->text : std::string();
    auto formatted = LocaleText::FormatPositional(pattern, args);
    return formatted ? std::move(*formatted) : pattern;
}

bool MultiLanguageService::HasKey(std::string_view key) {
    return Find(key) != nullptr;
}

const MultiLanguageService::Entry* MultiLanguageService::Find(std::string_view key) {
    auto it = texts_.find(key);
    return it == texts_.end() ? nullptr : &it->second;
}

/*
 * Maps a locale name to one of the languages the game tells apart. The name is cut at its encoding
 * or modifier, lowercased and split into subtags; the first subtag picks the language, and only
 * Chinese looks at the later ones. The device's language is found by feeding the first non-empty
 * environment variable through the same path.
 */
#include "engine/device/SystemLanguage.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace engine {
namespace {

// Changes ASCII letters only, so the result does not depend on the process's C locale as
// std::tolower would.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// "zh_TW.UTF-8@x" -> {"zh", "tw"}; "zh-Hant-HK" -> {"zh", "hant", "hk"}.
std::vector<std::string> Subtags(std::string_view locale) {
    // Without '.' or '@' this is npos, and substr then takes the whole name.
    const std::size_t end = locale.find_first_of(".@");
    const std::string text = Lower(locale.substr(0, end));
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == '_' || c == '-') {
            parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    // Pushed even when empty, so the list has at least one element and the caller may use front()
    // on an empty locale.
    parts.push_back(part);
    return parts;
}

SystemLanguage ChineseOf(const std::vector<std::string>& parts) {
    // Starts after the language itself. The first subtag that decides wins, so "zh-Hans-HK" is
    // simplified although HK alone would mean traditional.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        if (p == "hant" || p == "tw" || p == "hk" || p == "mo")
            return SystemLanguage::ChineseTraditional;
        if (p == "hans" || p == "cn" || p == "sg")
            return SystemLanguage::ChineseSimplified;
    }
    return SystemLanguage::Chinese;
}

}  // namespace

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    const std::vector<std::string> parts = Subtags(locale);
    const std::string& language = parts.front();
    // "C.UTF-8" arrives here as "c": it names no language, unlike "pt_BR", which falls through to
    // Other.
    if (language.empty() || language == "c" || language == "posix")
        return SystemLanguage::Unknown;
    if (language == "zh")
        return ChineseOf(parts);
    if (language == "en")
        return SystemLanguage::English;
    if (language == "ja")
        return SystemLanguage::Japanese;
    if (language == "ko")
        return SystemLanguage::Korean;
    if (language == "fr")
        return SystemLanguage::French;
    if (language == "de")
        return SystemLanguage::German;
    if (language == "es")
        return SystemLanguage::Spanish;
    return SystemLanguage::Other;
}

SystemLanguage DeviceSystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset. The first non-empty one settles the answer, so
        // LC_ALL=C gives Unknown even when LANG names a language.
        if (value != nullptr && *value != '\0')
            return SystemLanguageFromLocale(value);
    }
    return SystemLanguage::Unknown;
}

std::string_view SystemLanguageName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Unknown:
            return "Unknown";
        case SystemLanguage::Chinese:
            return "Chinese";
        case SystemLanguage::ChineseSimplified:
            return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional:
            return "ChineseTraditional";
        case SystemLanguage::English:
            return "English";
        case SystemLanguage::Japanese:
            return "Japanese";
        case SystemLanguage::Korean:
            return "Korean";
        case SystemLanguage::French:
            return "French";
        case SystemLanguage::German:
            return "German";
        case SystemLanguage::Spanish:
            return "Spanish";
        case SystemLanguage::Other:
            return "Other";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new enumerator lacks a name.
    return "Unknown";
}

}  // namespace engine

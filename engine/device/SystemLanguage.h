#pragma once

#include <string_view>

namespace engine {

// The language the device's user chose for the whole system, as far as the game needs to tell them
// apart. Chinese is the bare language without a script or region.
enum class SystemLanguage {
    Unknown,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    English,
    Japanese,
    Korean,
    French,
    German,
    Spanish,
    Other,
};

// The language's name as logs show it ("ChineseTraditional").
std::string_view SystemLanguageName(SystemLanguage language);

// Reads a POSIX or BCP 47 locale name: "zh_TW.UTF-8", "zh-Hant-HK", "ja_JP", "C". Traditional
// script or the regions TW, HK and MO make traditional Chinese; Hans, CN and SG simplified.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// The language of this process's user from LC_ALL, LC_MESSAGES or LANG (the first that is set).
// Main thread, any phase.
SystemLanguage DeviceSystemLanguage();

}  // namespace engine

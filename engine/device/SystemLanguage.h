#pragma once

#include <string_view>

namespace engine {

// A language as the device's system reports it.
enum class SystemLanguage { ChineseTraditional, ChineseSimplified, Chinese, English, Japanese, Unknown };

// The language's name as logs show it ("ChineseTraditional").
constexpr std::string_view SystemLanguageName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::ChineseTraditional:
            return "ChineseTraditional";
        case SystemLanguage::ChineseSimplified:
            return "ChineseSimplified";
        case SystemLanguage::Chinese:
            return "Chinese";
        case SystemLanguage::English:
            return "English";
        case SystemLanguage::Japanese:
            return "Japanese";
        case SystemLanguage::Unknown:
            break;
    }
    return "Unknown";
}

}  // namespace engine

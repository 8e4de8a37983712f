/*
 * Maps the device language to the tag that BuildAccountRequest sends in the i18n header.
 */
#include "game/accountservice/SdkGameInfo.h"

namespace Sarvolix {

std::string I18NFor(engine::SystemLanguage language) {
    switch (language) {
        // Chinese without a stated script counts as Simplified.
        case engine::SystemLanguage::Chinese:
        case engine::SystemLanguage::ChineseSimplified:
            return "zh-CN";
        case engine::SystemLanguage::ChineseTraditional:
            return "zh-CHT";
        case engine::SystemLanguage::Japanese:
            return "ja-JP";
        // Unknown, the context's initial value, ends up here too.
        default:
            return "en-US";
    }
}

std::string SdkGameInfo::I18N() const {
    return I18NFor(systemLanguage);
}

}  // namespace Sarvolix

/*
 * Checks the mapping from locale names to SystemLanguage with one table of names and expected
 * languages.
 */
#include "engine/device/SystemLanguage.h"

#include <gtest/gtest.h>

namespace {

using engine::SystemLanguage;

struct LocaleCase {
    const char* locale;
    SystemLanguage language;
};

TEST(SystemLanguageTest, LocaleNamesMapToLanguages) {
    // Case, the '-' or '_' separator and an encoding or '@' suffix make no difference. For Chinese
    // the script decides before the region: zh-Hant-SG is Traditional although ZH_sg is
    // Simplified, and plain zh stays Chinese. A real language without its own value gives Other; a
    // name without a language part gives Unknown.
    const LocaleCase cases[] = {
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh-Hant-SG", SystemLanguage::ChineseTraditional},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh_CN.GB18030", SystemLanguage::ChineseSimplified},
        {"zh-Hans", SystemLanguage::ChineseSimplified},
        {"ZH_sg", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::Chinese},
        {"zh.UTF-8", SystemLanguage::Chinese},
        {"ja_JP.UTF-8", SystemLanguage::Japanese},
        {"ko_KR", SystemLanguage::Korean},
        {"en_US.UTF-8", SystemLanguage::English},
        {"de_DE@euro", SystemLanguage::German},
        {"pt_BR", SystemLanguage::Other},
        {"C", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"_TW", SystemLanguage::Unknown},
    };
    for (const LocaleCase& c : cases)
        EXPECT_EQ(engine::SystemLanguageFromLocale(c.locale), c.language) << c.locale;
}

}  // namespace

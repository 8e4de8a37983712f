/*
 * Pins the table of judgement windows and the lookup from a difficulty name to a row of it. The
 * lookup has to return a reference into the one shared list, not a copy, so addresses are compared
 * as well as indices.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/level/JudgeData.h"

namespace {

TEST(JudgeDataList, HoldsThePresetsInTheOrderEasyHardOther) {
    const auto& list = InLevelSettings::JudgeDataList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], (JudgeData{0.14f, 0.18f, 0.07f, 0.20f}));
    EXPECT_EQ(list[1], (JudgeData{0.115f, 0.145f, 0.06f, 0.17f}));
    EXPECT_EQ(list[2], (JudgeData{0.09f, 0.11f, 0.05f, 0.125f}));
    EXPECT_EQ(&InLevelSettings::JudgeDataList(), &list) << "built once";
}

struct ClassCase {
    const char* difficultyClass;
    std::size_t index;
};

class JudgeDataByClass : public ::testing::TestWithParam<ClassCase> {};

TEST_P(JudgeDataByClass, PicksThePresetByExactName) {
    const ClassCase& c = GetParam();
    EXPECT_EQ(InLevelSettings::JudgeDataIndex(c.difficultyClass), c.index) << c.difficultyClass;
    EXPECT_EQ(&InLevelSettings::JudgeDataFor(c.difficultyClass), &InLevelSettings::JudgeDataList()[c.index]);
}

// The match is exact and case-sensitive: "ez" and "EZ " with a trailing blank get row 2, the same
// row as "IN" and "AT".
INSTANTIATE_TEST_SUITE_P(Cases, JudgeDataByClass,
                         ::testing::Values(ClassCase{"EZ", 0}, ClassCase{"HD", 1}, ClassCase{"IN", 2},
                                           ClassCase{"AT", 2}, ClassCase{"ez", 2}, ClassCase{"hd", 2},
                                           ClassCase{"EZ ", 2}, ClassCase{"", 2}));

}  // namespace

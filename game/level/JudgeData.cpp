/*
 * Maps a difficulty class to its judge windows: the name gives an index, and the index picks a row
 * of one static table.
 */
#include "game/level/JudgeData.h"

namespace {

// These are row numbers in JudgeDataList, so moving a row means changing its constant; "HD" gives
// 1 and so a judgeTime of 0.115.
constexpr std::size_t kEasyPreset = 0;
constexpr std::size_t kHardPreset = 1;
constexpr std::size_t kOtherPreset = 2;

}  // namespace

const std::vector<JudgeData>& InLevelSettings::JudgeDataList() {
    static const std::vector<JudgeData> list{
        {0.14f, 0.18f, 0.07f, 0.20f},
        {0.115f, 0.145f, 0.06f, 0.17f},
        {0.09f, 0.11f, 0.05f, 0.125f},
    };
    return list;
}

std::size_t InLevelSettings::JudgeDataIndex(std::string_view difficultyClass) {
    if (difficultyClass == "EZ")
        return kEasyPreset;
    if (difficultyClass == "HD")
        return kHardPreset;
    return kOtherPreset;
}

const JudgeData& InLevelSettings::JudgeDataFor(std::string_view difficultyClass) {
    return JudgeDataList()[JudgeDataIndex(difficultyClass)];
}

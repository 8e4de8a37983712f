#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The judge windows of a play, in seconds.
struct JudgeData {
    // Outside challenge time: within this distance of the note's time a touch is Perfect, farther Bad; a
    // note not hit this long after its time is missed.
    float judgeTime = 0;
    // Inside challenge time: within this distance Early or Late; the miss and the drag-catch distance.
    float normalPerfectJudgeTimeInChallengeTime = 0;
    // Inside challenge time: within this distance Max.
    float maxPerfectJudgeTimeInChallengeTime = 0;
    // A tap or hold becomes judgeable this long before its time.
    float badTime = 0;

    bool operator==(const JudgeData&) const = default;
};

class InLevelSettings {
public:
    // The presets in the order "EZ", "HD", any other class; built once, never changed.
    static const std::vector<JudgeData>& JudgeDataList();
    // The preset index of a difficulty class: 0 for "EZ", 1 for "HD", 2 for any other. The names are
    // compared exactly, so "ez" is another class.
    static std::size_t JudgeDataIndex(std::string_view difficultyClass);
    static const JudgeData& JudgeDataFor(std::string_view difficultyClass);
};

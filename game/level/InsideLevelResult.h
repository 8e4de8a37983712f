#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "game/content/Level.h"

// What a play hands back to the level select. The mode controller decides what each count holds.
struct InsideLevelResult {
    // Timing histogram: 10 ms buckets from -0.095 s.
    static constexpr std::size_t kJudgeCountSize = 19;
    using JudgeCount = std::array<int, kJudgeCountSize>;

    std::shared_ptr<Level> level;
    // The played chart's entry of level->chartInfos.
    std::shared_ptr<LevelDifference> chartInfo;
    int allComboNum = 0;
    int maxComboScore = 0;
    int challengeTimeComboNum = 0;
    int comboScore = 0;
    int maxCombo = 0;
    int miss = 0;
    int bad = 0;
    int perfect = 0;
    int early = 0;
    int late = 0;
    int maxPerfect = 0;
    float life = 0;
    bool crashed = false;
    bool skip = false;
    JudgeCount judgeCount{};
    float completeRateScale = 1;

    InsideLevelResult() = default;
    // The arguments come in the order the controller has them, not in field order.
    InsideLevelResult(std::shared_ptr<Level> level, std::shared_ptr<LevelDifference> chartInfo,
                      int allComboNum, int maxComboScore, int challengeTimeComboNum, int comboScore,
                      int maxCombo, float life, float completeRateScale, int miss, int bad, int perfect,
                      int early, int late, int maxPerfect, bool crashed, bool skip,
                      const JudgeCount& judgeCount);
};

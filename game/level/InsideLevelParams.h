#pragma once

#include <memory>

#include "game/content/Level.h"
#include "game/level/JudgeData.h"
#include "game/level/chart/Chart.h"

// What the level select hands to a play: the song, the chosen chart and its judge windows; the mode
// controller adds the note speed and the timing offset when the level asks for them.
struct InsideLevelParams {
    std::shared_ptr<Level> levelInfo;
    // Index into levelInfo->chartInfos.
    int selectedDifficulty = 0;
    InLevel::Chart chart;
    JudgeData judgeData;
    float speed = 0;
    // Seconds.
    float offset = 0;

    InsideLevelParams() = default;
    InsideLevelParams(std::shared_ptr<Level> levelInfo, int selectedDifficulty, InLevel::Chart chart,
                      JudgeData judgeData);

    // The played chart's entry; null without a level or when selectedDifficulty names no entry.
    std::shared_ptr<LevelDifference> SelectedChart() const;
};

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

// The catalogue's records of one song and the run-time records the level map builds from them. A play
// holds its song's Level and its chart's LevelDifference by shared handle, as the level map does, so a
// best score merged through a play's result reaches the map.

struct LevelInfo {
    std::string id;
    std::string musicId;
    std::string illustrationId;
    // ChartInfo ids in difficulty order; a slot may name no chart.
    std::vector<std::string> chartIds;
    // -1: hidden unless the player owns the song.
    int appearType = 0;
    std::string discName;
};

struct MusicInfo {
    std::string id;
    std::string musicName;
    std::string artist;
    // Seconds into the song.
    float previewStartTime = 0;
    float previewOverTime = 0;
    engine::Color themeBackgroundColor;
    engine::Color themeUiColor;
};

struct IllustrationInfo {
    std::string id;
    std::string artist;
};

struct ChartInfo {
    // Also the content key of the chart's JSON text.
    std::string id;
    // The difficulty class, such as "EZ" or "HD".
    std::string level;
    float difficulty = 0;
    std::string designer;
    std::string difficultyText;
};

// The player's best result on one chart.
struct BestScore {
    std::string trackAssetId;
    std::string difficultyClassName;
    int score = 0;
    // Percent.
    float completeRate = 0;
    bool isFullCombo = false;
    bool isClear = false;
};

struct LevelDifference {
    // Empty when the catalogue has no chart of the level's id.
    ChartInfo chartInfo;
    BestScore bestScore;
    // The colour of the chart's class; clear when the class is empty or has no colour.
    engine::Color color = engine::Color::Clear();
};

struct Level {
    std::string id;
    LevelInfo levelInfo;
    std::optional<MusicInfo> musicInfo;
    std::optional<IllustrationInfo> illustrationInfo;
    // Indexed by the alternative's number; positions without one are empty.
    std::vector<std::optional<IllustrationInfo>> altIllustrationInfos;
    // One per entry of levelInfo.chartIds, in the same order.
    std::vector<std::shared_ptr<LevelDifference>> chartInfos;
    int appearType = 0;
};

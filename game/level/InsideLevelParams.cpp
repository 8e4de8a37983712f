/*
 * Builds the parameters of a play and looks up the chosen chart's entry by index.
 */
#include "game/level/InsideLevelParams.h"

#include <utility>

InsideLevelParams::InsideLevelParams(std::shared_ptr<Level> levelInfo, int selectedDifficulty,
                                     InLevel::Chart chart, JudgeData judgeData)
    : levelInfo(std::move(levelInfo)),
      selectedDifficulty(selectedDifficulty),
      chart(std::move(chart)),
      judgeData(judgeData) {}

// With three entries, 0 to 2 return an entry while -1 and 3 return null, so callers must test the
// result.
std::shared_ptr<LevelDifference> InsideLevelParams::SelectedChart() const {
    if (!levelInfo || selectedDifficulty < 0 ||
        static_cast<std::size_t>(selectedDifficulty) >= levelInfo->chartInfos.size())
        return nullptr;
    return levelInfo->chartInfos[static_cast<std::size_t>(selectedDifficulty)];
}

/*
 * Builds the record of a finished play by storing the controller's values unchanged; nothing is
 * computed or checked here.
 */
#include "game/level/InsideLevelResult.h"

#include <utility>

// Many neighbouring arguments are plain ints, so two swapped ones still compile. The initialisers
// follow field order, which is why life and completeRateScale come later here than in the argument
// list.
InsideLevelResult::InsideLevelResult(std::shared_ptr<Level> level, std::shared_ptr<LevelDifference> chartInfo,
                                     int allComboNum, int maxComboScore, int challengeTimeComboNum,
                                     int comboScore, int maxCombo, float life, float completeRateScale,
                                     int miss, int bad, int perfect, int early, int late, int maxPerfect,
                                     bool crashed, bool skip, const JudgeCount& judgeCount)
    : level(std::move(level)),
      chartInfo(std::move(chartInfo)),
      allComboNum(allComboNum),
      maxComboScore(maxComboScore),
      challengeTimeComboNum(challengeTimeComboNum),
      comboScore(comboScore),
      maxCombo(maxCombo),
      miss(miss),
      bad(bad),
      perfect(perfect),
      early(early),
      late(late),
      maxPerfect(maxPerfect),
      life(life),
      crashed(crashed),
      skip(skip),
      judgeCount(judgeCount),
      completeRateScale(completeRateScale) {}

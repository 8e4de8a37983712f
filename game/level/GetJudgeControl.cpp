/*
 * Passes a judgement to the current InLevelControl, which is looked up on each call and not
 * stored. A missing level record or control is logged and costs the judgement; one that comes
 * after the level's end is dropped silently.
 */
#include "game/level/GetJudgeControl.h"

#include "engine/core/Log.h"
#include "game/level/InLevelControl.h"
#include "game/level/LevelInformation.h"

namespace InLevel {

void GetJudgeControl::GetJudge(int judgeType, float deltaTime) {
    if (!levelInformation) {
        engine::Log::Error("GetJudgeControl has no shared level record; the judgement is dropped");
        return;
    }
    if (levelInformation->levelOver)
        return;
    InLevelControl* control = InLevelControl::Current();
    if (!control) {
        engine::Log::Warning("GetJudgeControl found no InLevelControl; the judgement is dropped");
        return;
    }
    control->GetJudge(judgeType, deltaTime);
}

}  // namespace InLevel

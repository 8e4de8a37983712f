#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace InLevel {

class LevelInformation;

// The one way the level's judging reports a judgement: forwarded to the contract's GetJudge slot
// until the level is over, dropped after.
class GetJudgeControl : public engine::Component {
public:
    engine::Ref<LevelInformation> levelInformation;

    void GetJudge(int judgeType, float deltaTime);
};

}  // namespace InLevel

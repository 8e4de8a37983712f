#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/level/InsideLevelParams.h"
#include "game/level/InsideLevelResult.h"

namespace InLevel {
class LevelInformation;
}

// The base of a game mode's controller. Created in the level select before the level scene exists, it
// keeps its object alive as a kept object of the game manager's scene switcher (so a log-out destroys
// it) and binds the contract's slots to its operations; destroying it clears controllerSet.
class InLevelController : public engine::Component {
public:
    enum class JudgeType : int {
        Bad = -1,
        Miss = 0,
        Perfect = 1,
        // The grades inside challenge time.
        QorTimeEarlyPerfect = 2,
        QorTimeLatePerfect = 3,
        QorTimeMaxPerfect = 4,
    };

    InsideLevelParams LevelParams;
    // The level scene's shared record, kept by the subclass when the level starts.
    engine::Ref<InLevel::LevelInformation> LevelInformation;

    virtual void GetJudge(JudgeType judgeType, float deltaTime) = 0;
    virtual void LevelOver() = 0;
    virtual void SetUiColor(engine::Color color) = 0;
    virtual InsideLevelResult ControllerOver() = 0;
    virtual InsideLevelParams GetInsideLevelParams(InLevel::LevelInformation* levelInformation) = 0;
    virtual void SetInsideLevelParams(InsideLevelParams newLevelParams);

protected:
    // Subclasses that add to these call them first.
    void Awake() override;
    void OnDestroy() override;
};

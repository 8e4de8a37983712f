#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/level/InsideLevelParams.h"
#include "game/level/InsideLevelResult.h"

namespace InLevel {
class LevelInformation;
}
class InLevelController;

// The start/result contract between the level scene and the game mode that runs it, a component of the
// game manager's object. A mode controller binds the five slots when it is created; the level calls
// them; the level select takes the result through ControllerOver. Main thread.
//
// Before any controller has bound them the slots do nothing (LevelStart and ControllerOver give empty
// records) and warn. A controller's bindings stay after it is destroyed, as callers expect, but reach
// nothing: controllerSet is the test of whether a controller is present.
class InLevelControl : public engine::Component {
public:
    using LevelStartDelegate = std::function<InsideLevelParams(InLevel::LevelInformation* levelInformation)>;
    using GetJudgeDelegate = std::function<void(int judgeType, float deltaTime)>;
    using LevelOverDelegate = std::function<void()>;
    using SetUiColorDelegate = std::function<void(engine::Color color)>;
    using ControllerOverDelegate = std::function<InsideLevelResult()>;

    InLevelControl();

    // True while a mode controller is bound.
    bool controllerSet = false;
    // Called once by the level builder, first thing in the level scene.
    LevelStartDelegate LevelStart;
    // One call per judgement: the judge type as an int and the time error in seconds.
    GetJudgeDelegate GetJudge;
    // Called once when the level ends.
    LevelOverDelegate LevelOver;
    // The theme's interface colour.
    SetUiColorDelegate SetUiColor;
    // Called by the level select after the play to take the result.
    ControllerOverDelegate ControllerOver;

    // The game manager's contract; null without a game manager or when it has none.
    static InLevelControl* Current();

    // Points the five slots at the controller and sets controllerSet.
    void Bind(InLevelController& controller);
    // Clears controllerSet when the slots still belong to the controller, so that the end of an
    // earlier controller does not hide a later one.
    void Release(const InLevelController& controller);

private:
    std::uint64_t boundControllerId_ = 0;
};

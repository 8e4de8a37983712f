/*
 * Holds the five replaceable calls through which a level reaches its mode controller. The
 * constructor fills them with fallbacks that warn, Bind replaces all five with lambdas around one
 * handle, and Release only lowers controllerSet. Each slot therefore holds something callable
 * after construction and after Bind.
 */
#include "game/level/InLevelControl.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/frame/GameManager.h"
#include "game/level/InLevelController.h"

namespace {

void WarnUnbound(const char* slot) {
    engine::Log::Warning(std::string("InLevelControl.") + slot + " was called without a mode controller");
}

}  // namespace

InLevelControl::InLevelControl()
    : LevelStart([](InLevel::LevelInformation*) {
          WarnUnbound("LevelStart");
          return InsideLevelParams();
      }),
      GetJudge([](int, float) { WarnUnbound("GetJudge"); }),
      LevelOver([] { WarnUnbound("LevelOver"); }),
      SetUiColor([](engine::Color) { WarnUnbound("SetUiColor"); }),
      ControllerOver([] {
          WarnUnbound("ControllerOver");
          return InsideLevelResult();
      }) {}

InLevelControl* InLevelControl::Current() {
    GameManager* manager = GameManager::Instance.Get();
    return manager ? manager->inLevelControl.Get() : nullptr;
}

void InLevelControl::Bind(InLevelController& controller) {
    // The slots hold a handle, so a call after the controller is gone reaches nothing.
    engine::Ref<InLevelController> bound(&controller);
    LevelStart = [bound](InLevel::LevelInformation* levelInformation) {
        // Only the two slots that must return a record warn once the controller is gone; the other
        // three return silently.
        if (!bound) {
            WarnUnbound("LevelStart");
            return InsideLevelParams();
        }
        return bound->GetInsideLevelParams(levelInformation);
    };
    GetJudge = [bound](int judgeType, float deltaTime) {
        if (bound)
            bound->GetJudge(static_cast<InLevelController::JudgeType>(judgeType), deltaTime);
    };
    LevelOver = [bound] {
        if (bound)
            bound->LevelOver();
    };
    SetUiColor = [bound](engine::Color color) {
        if (bound)
            bound->SetUiColor(color);
    };
    ControllerOver = [bound] {
        if (!bound) {
            WarnUnbound("ControllerOver");
            return InsideLevelResult();
        }
        return bound->ControllerOver();
    };
    // A later Bind overwrites this id together with the slots, so it names the controller they
    // currently point at.
    boundControllerId_ = controller.InstanceId();
    controllerSet = true;
}

void InLevelControl::Release(const InLevelController& controller) {
    // If controller A is bound and then B, destroying A finds B's id here and leaves controllerSet
    // true.
    if (boundControllerId_ == controller.InstanceId())
        controllerSet = false;
}

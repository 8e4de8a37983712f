/*
 * Fills the static settings before the tween manager is set up.
 */
#include "game/frame/StartupHooks.h"

#include "game/frame/SettingsControl.h"
#include "game/ui/TweenManager.h"

void RunStartupHooks() {
    SettingsControl::LoadSettings();
    TweenManager::Initialize();
}

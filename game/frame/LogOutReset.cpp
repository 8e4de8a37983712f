/*
 * Clears the scene switcher, then the locks, then loads the first scene; without a manager or
 * switcher the later steps still run.
 */
#include "game/frame/LogOutReset.h"

#include "engine/core/App.h"
#include "game/frame/GameManager.h"
#include "game/frontend/BottomBar.h"
#include "game/ui/TouchBlocker.h"

void ResetFrameForLogOut() {
    if (GameManager::Instance) {
        if (auto* switcher = GameManager::Instance->sceneManager.Get()) {
            switcher->CancelSwitch();
            // This destroys the game manager too, so nothing below goes through Instance.
            switcher->ClearDontDestroyOnLoadObject();
        }
    }
    TouchBlocker::ReleaseAll(false);
    TouchBlocker::ReleaseAll(true);
    BottomBar::BackLock.UnlockAll();
    engine::App::Current().Scenes().LoadScene("BeforeGame");
}

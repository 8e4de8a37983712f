/*
 * Passes an exit call on to the application as a quit request.
 */
#include "game/frame/ExitGameService.h"

#include "engine/core/App.h"

void ExitGameService::Exit() {
    engine::App::Current().RequestQuit();
}

/*
 * Takes a hold on the back lock, and for BlockTouch one on TouchBlocker as well, then hands
 * ReleaseLater the matching release to run after the duration.
 */
#include "game/ui/BlockTouchService.h"

#include <functional>

#include "engine/core/Log.h"
#include "game/frame/GameManager.h"
#include "game/frame/SimpleCoroutine.h"
#include "game/frontend/BottomBar.h"
#include "game/ui/TouchBlocker.h"

namespace {
void ReleaseLater(float duration, const std::function<void()>& release) {
    auto timed = SimpleCoroutine::SimpleDelay(GameManager::Instance.Get(), duration, release);
    // A stopped delay will not call release, so it is called here to keep holds and releases
    // paired.
    if (timed.WasStopped()) {
        engine::Log::Warning(
            "BlockTouchService: no running game manager to time the release; released at once");
        release();
    }
}
}  // namespace

void BlockTouchService::BlockTouch(float duration) {
    TouchBlocker::Block(false);
    BottomBar::BackLock.Lock();
    ReleaseLater(duration, [] {
        TouchBlocker::Release(false);
        BottomBar::BackLock.Unlock();
    });
}

void BlockTouchService::BlockBack(float duration) {
    BottomBar::BackLock.Lock();
    ReleaseLater(duration, [] { BottomBar::BackLock.Unlock(); });
}

/*
 * Activating a toast starts a timer that destroys its object, without any wait when the delay is
 * zero or negative.
 */
#include "game/ui/ToastControlBase.h"

#include "engine/core/GameObject.h"
#include "game/ui/KeepAlive.h"

void ToastControlBase::OnEnable() {
    KeepAcrossScenes(&GetGameObject());
    StartTask(RemoveAfterDelay());
}

engine::Task ToastControlBase::RemoveAfterDelay() {
    if (DestroyDelay() > 0)
        co_await engine::WaitSeconds{DestroyDelay()};
    engine::GameObject::Destroy(&GetGameObject());
}

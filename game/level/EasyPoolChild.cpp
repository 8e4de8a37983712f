/*
 * Runs a pooled renderer's cued events, sends the renderer back to its lender and restores its
 * resting colours. When it is dirty on its return, the pool holds it back and calls Reset before
 * parking it.
 */
#include "game/level/EasyPoolChild.h"

#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Task.h"
#include "game/level/EasyPool.h"

namespace InLevel {
namespace {

engine::Task RunTriggerLater(engine::Ref<EasyPoolChild> child, std::size_t index, float seconds) {
    co_await engine::WaitSeconds{seconds};
    // The renderer can be destroyed and its list can shrink during the wait, so both are tested
    // again; an index stays testable where a reference to the trigger could dangle.
    if (child && index < child->triggers.size())
        child->triggers[index].events.Invoke();
}

}  // namespace

void EasyPoolChild::StartTrigger(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= triggers.size())
        return;
    const Trigger& trigger = triggers[static_cast<std::size_t>(index)];
    // An offset of up to a millionth of a second counts as none, and the events run within this
    // call.
    if (trigger.offset > 1e-6f)
        StartTask(RunTriggerLater(engine::Ref<EasyPoolChild>(this), static_cast<std::size_t>(index),
                                  trigger.offset));
    else
        trigger.events.Invoke();
}

void EasyPoolChild::ReturnToPool() {
    // With its pool gone it could never be parked, so it goes rather than staying drawn.
    if (EasyPool* pool = parentPool.Get())
        pool->ReturnToPool(this);
    else
        engine::GameObject::Destroy(&GetGameObject());
}

void EasyPoolChild::Reset() {
    for (const ColorTarget& target : colorTargets) {
        if (engine::SpriteRenderer* sprite = target.sprite.Get())
            sprite->SetColor(target.color);
    }
    dirty = false;
}

}  // namespace InLevel

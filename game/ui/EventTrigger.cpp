/*
 * Runs a list of triggers, each at once or after its offset, on request or from the start, enable
 * and disable hooks. StartEvents may set refuseInvoke_ to turn away further starts until the
 * longest offset has passed. The task that clears the flag can be dropped with the others, so
 * StopAllEvent and OnDisable clear it themselves.
 */
#include "game/ui/EventTrigger.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/frame/SimpleCoroutine.h"
#include "game/ui/TouchBlocker.h"

void EventTrigger::StartEvents() {
    if ((refuseInvokeWhileTouchBlocked && TouchBlocker::Blocked()) || refuseInvoke_)
        return;
    engine::Ref<EventTrigger> self(this);
    if (refuseInvokeBeforeEventsFinished) {
        float longest = 0;
        // Offsets of 0, 0.5 and 2 refuse new starts for 2.
        for (const auto& trigger : triggers)
            longest = std::max(longest, trigger.offset);
        refuseInvoke_ = true;
        auto clear = SimpleCoroutine::SimpleDelay(this, longest, [self] {
            if (self)
                self->refuseInvoke_ = false;
        });
        // A refused start (inactive object) would otherwise leave the refusal set for good.
        if (!clear.IsRunning())
            refuseInvoke_ = false;
    }
    FireTriggers(*this, triggers);
}

// Takes its own copy of the list, so events can be moved into the delays and a listener that
// changes or destroys the trigger does not disturb the loop.
void EventTrigger::FireTriggers(engine::Component& host, std::vector<Trigger> run) {
    for (auto& trigger : run) {
        if (trigger.offset > kNoOffset) {
            SimpleCoroutine::SimpleDelay(&host, trigger.offset,
                                         [events = std::move(trigger.events)] { events.Invoke(); });
        } else {
            trigger.events.Invoke();
        }
    }
}

void EventTrigger::StopAllEvent() {
    StopAllTasks();
    refuseInvoke_ = false;
}

void EventTrigger::Start() {
    if (playOnStart)
        StartEvents();
}

void EventTrigger::OnEnable() {
    if (playOnEnable)
        StartEvents();
}

void EventTrigger::OnDisable() {
    // Deactivating the object drops the run's tasks, the one that ends the refusal among them.
    if (!GetGameObject().ActiveInHierarchy())
        refuseInvoke_ = false;
    // Comes after the reset, or a refusal left from the dropped run would turn this start away.
    if (playOnDisable)
        StartEvents();
}

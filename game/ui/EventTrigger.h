#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// Fires a timed sequence of scene-bound events: each trigger's events at its offset after the start
// of a run. Delayed events are tasks of this component, so destroying or deactivating its object
// drops those still pending.
class EventTrigger : public engine::Component {
public:
    struct Trigger {
        engine::Event<> events;
        float offset = 0;
    };

    // An offset at or below this counts as none: the events fire inside StartEvents.
    static constexpr float kNoOffset = 0.000001f;

    bool playOnStart = false;
    bool playOnEnable = false;
    bool playOnDisable = false;
    // Refuse to fire again until the longest offset of the previous run has passed.
    bool refuseInvokeBeforeEventsFinished = false;
    // Refuse to fire while either touch lock is held.
    bool refuseInvokeWhileTouchBlocked = false;
    std::vector<Trigger> triggers;

    void StartEvents();
    // Invokes each trigger's events in list order: at once when it has no offset, else through a
    // delay task hosted on host. Runs on copies, so editing the triggers later leaves it alone.
    static void FireTriggers(engine::Component& host, std::vector<Trigger> run);
    // Cancels every pending delayed event and ends a run's refusal.
    void StopAllEvent();
    void PlayOnStart(bool play) { playOnStart = play; }
    void PlayOnEnable(bool play) { playOnEnable = play; }
    void PlayOnDisable(bool play) { playOnDisable = play; }

    // A run is in progress and refusal is on.
    bool RefuseInvoke() const { return refuseInvoke_; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool refuseInvoke_ = false;
};

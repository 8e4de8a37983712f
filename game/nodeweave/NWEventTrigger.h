#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/nodeweave/NWComponent.h"
#include "game/ui/EventTrigger.h"

// Named groups of timed scene-bound events; the whole message names the group to fire (dots and
// all). Delayed events are tasks of this component and end with it.
class NWEventTrigger : public NWComponent {
public:
    using Trigger = EventTrigger::Trigger;
    struct EventGroup {
        std::string name;
        std::vector<Trigger> triggers;
    };

    std::vector<EventGroup> eventGroups;

    void Send(const std::string& message) override;

    // Built at the first message; groups edited afterwards are not seen.
    const std::map<std::string, EventGroup>& IndexedGroups() const { return indexedGroups_; }

protected:
    void Init() override;

private:
    std::map<std::string, EventGroup> indexedGroups_;
};

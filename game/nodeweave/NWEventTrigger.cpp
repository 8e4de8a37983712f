#include "game/nodeweave/NWEventTrigger.h"

#include "engine/core/Log.h"

void NWEventTrigger::Init() {
    indexedGroups_.clear();
    for (const auto& group : eventGroups) {
        // Two groups of one name are a configuration error; the later one answers, as a re-declaration would.
        if (indexedGroups_.contains(group.name))
            engine::Log::Warning("Event group `" + group.name + "` is defined twice; the later one is used.");
        indexedGroups_[group.name] = group;
    }
}

void NWEventTrigger::Send(const std::string& message) {
    CheckInit();
    auto found = indexedGroups_.find(message);
    if (found == indexedGroups_.end()) {
        engine::Log::Warning("Event group `" + message + "` not found.");
        return;
    }
    EventTrigger::FireTriggers(*this, found->second.triggers);
}

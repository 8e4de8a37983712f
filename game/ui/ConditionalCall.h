#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "game/ui/ConditionalComponent.h"

// Scene events that differ by build variant; a scene button or animation end calls Invoke.
class ConditionalCall : public ConditionalComponent {
public:
    // Scene field.
    std::vector<Resource<engine::Event<>>> events;

    // Invokes the first event whose condition matches this build, if any.
    void Invoke();
};

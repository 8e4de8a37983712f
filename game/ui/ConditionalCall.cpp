/*
 * Invokes the event that GetResource picks for this build.
 */
#include "game/ui/ConditionalCall.h"

#include "game/ui/ConditionalExtensions.h"

void ConditionalCall::Invoke() {
    if (const engine::Event<>* event = ConditionalExtensions::GetResource(events))
        event->Invoke();
}

/*
 * Passes each of four life events to its own target list and keeps no state.
 */
#include "game/nodeweave/NWLifecycleMessage.h"

void NWLifecycleMessage::Start() {
    NWSendAll(start);
}

void NWLifecycleMessage::Update() {
    NWSendAll(update);
}

void NWLifecycleMessage::OnEnable() {
    NWSendAll(onEnable);
}

void NWLifecycleMessage::OnDisable() {
    NWSendAll(onDisable);
}

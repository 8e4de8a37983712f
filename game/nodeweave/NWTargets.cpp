/*
 * Delivers a stored message to a stored component, where the target's type decides which of the
 * component's send methods is called. Each Send gets its component from Receiver, so a missing one
 * ends in a warning and NWSendAll carries on with the next target.
 */
#include "game/nodeweave/NWTargets.h"

#include "engine/core/Log.h"

NWComponent* NWTarget::Receiver() const {
    // Resolved anew for each send, so a component destroyed since the last one is noticed.
    NWComponent* receiver = component.Get();
    if (!receiver)
        engine::Log::Warning("Nodeweave target of message `" + message + "` has no component.");
    return receiver;
}

void NWMessageTarget::Send() const {
    if (auto* receiver = Receiver())
        receiver->Send(message);
}

void NWIntegerTarget::Send(int value) const {
    if (auto* receiver = Receiver())
        receiver->SendI(message, value);
}

void NWFloatTarget::Send(float value) const {
    if (auto* receiver = Receiver())
        receiver->SendF(message, value);
}

void NWStringTarget::Send(const std::string& value) const {
    if (auto* receiver = Receiver())
        receiver->SendS(message, value);
}

void NWComponentTarget::Send(NWComponent* value) const {
    if (auto* receiver = Receiver())
        receiver->SendC(message, value);
}

void NWSendAll(std::vector<NWMessageTarget> targets) {
    for (const auto& target : targets)
        target.Send();
}

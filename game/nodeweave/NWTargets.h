#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/nodeweave/NWComponent.h"

// A component and a fixed message, stored in other components and fired by them. The component is
// held by reference: a target neither owns it nor keeps it alive.
struct NWTarget {
    engine::Ref<NWComponent> component;
    std::string message;

protected:
    // The component to call; an unset or destroyed one is a configuration error: a warning, no call.
    NWComponent* Receiver() const;
};

struct NWMessageTarget : NWTarget {
    void Send() const;
};

// The receiver's result is dropped.
struct NWIntegerTarget : NWTarget {
    void Send(int value) const;
};

// The receiver's result is dropped.
struct NWFloatTarget : NWTarget {
    void Send(float value) const;
};

// The receiver's result is dropped.
struct NWStringTarget : NWTarget {
    void Send(const std::string& value) const;
};

struct NWComponentTarget : NWTarget {
    void Send(NWComponent* value) const;
};

// Fires each target in order. Takes a copy: a receiver may edit the list it was fired from.
void NWSendAll(std::vector<NWMessageTarget> targets);

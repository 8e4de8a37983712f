#pragma once

#include <vector>

#include "game/nodeweave/NWComponent.h"
#include "game/nodeweave/NWTargets.h"

// Turns its own life events into messages: start once when it first starts, update every frame,
// onEnable each time it is enabled (also right after creation), onDisable each time it is
// disabled (also before destruction). Targets fire in array order.
class NWLifecycleMessage : public NWComponent {
public:
    std::vector<NWMessageTarget> start;
    std::vector<NWMessageTarget> update;
    std::vector<NWMessageTarget> onEnable;
    std::vector<NWMessageTarget> onDisable;

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
};

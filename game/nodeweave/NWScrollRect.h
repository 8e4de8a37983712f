#pragma once

#include <vector>

#include "game/nodeweave/NWComponent.h"
#include "game/nodeweave/NWTargets.h"

// Fires its targets, in order, whenever the scroll view on its object moves; receivers read the
// position themselves. Subscribes once, when created.
class NWScrollRect : public NWComponent {
public:
    std::vector<NWMessageTarget> onValueChanged;

protected:
    void Awake() override;
};

#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/NoteInformation.h"

namespace InLevel {

class LevelInformation;

// Stretches the holds' bodies; here the list the builder hands over.
class HoldControl : public engine::Component {
public:
    engine::Ref<LevelInformation> levelInformation;
    // Holds whose head is not yet at the ring, in build order.
    std::vector<engine::Ref<NoteInformation>> holdNotes;
};

}  // namespace InLevel

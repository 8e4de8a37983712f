#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/NoteInformation.h"

namespace InLevel {

class LevelInformation;

// Makes notes appear as they come near and places those on moving segments; here the lists the builder
// hands over.
class NoteControl : public engine::Component {
public:
    engine::Ref<LevelInformation> levelInformation;
    // The notes on moving segments, placed every frame.
    std::vector<engine::Ref<NoteInformation>> notes;
    // Every note in build order.
    std::vector<engine::Ref<NoteInformation>> allNotes;
};

}  // namespace InLevel

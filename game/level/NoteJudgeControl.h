#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/NoteInformation.h"

namespace InLevel {

class LevelInformation;

// The judging's lists: what the builder fills and what the clock waits on before it ends the level.
class NoteJudgeControl : public engine::Component {
public:
    engine::Ref<LevelInformation> levelInformation;
    // Judge list: every note, sorted by the builder, not yet due.
    std::vector<engine::Ref<NoteInformation>> notes;
    // Due taps and holds, in judge-list order.
    std::vector<engine::Ref<NoteInformation>> tapNotesWaitingForJudge;
    std::vector<engine::Ref<NoteInformation>> dragNotesWaitingForJudge;
    // Holds whose end is being followed.
    int holdOnJudgeCount = 0;

    bool HasNotesLeft() const {
        return !notes.empty() || !tapNotesWaitingForJudge.empty() || !dragNotesWaitingForJudge.empty() ||
               holdOnJudgeCount > 0;
    }
};

}  // namespace InLevel

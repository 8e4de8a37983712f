#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/level/EasyPool.h"
#include "game/level/LineInformation.h"
#include "game/level/chart/Chart.h"

namespace InLevel {

// One chart note, a scene object on its line segment.
class NoteInformation : public engine::Component {
public:
    // One pooled part of the note; the template sets which of the builder's note pools it uses.
    struct NoteRenderer {
        int poolIndex = 0;
        engine::Ref<EasyPool> pool;
    };

    engine::Ref<LineInformation> lineInformation;
    Note noteData;
    bool isActive = false;
    bool destroyed = false;
    // Level seconds.
    float realTime = 0;
    float holdEndRealTime = 0;
    // A hold's end marker on its end canvas.
    engine::Ref<engine::Transform> holdEndFlag;
    bool missed = false;
    bool inChallengeTime = false;
    std::vector<NoteRenderer> noteRenderers;
};

}  // namespace InLevel

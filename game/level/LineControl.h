#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/LineInformation.h"
#include "game/level/LinesGroupInformation.h"

namespace InLevel {

class LevelInformation;

// Keeps the lines drawn: the lists the builder hands over. Reshaping moving segments, moving the judge
// rings and lending renderers come with the line drawing itself.
class LineControl : public engine::Component {
public:
    engine::Ref<LevelInformation> levelInformation;
    // The segments whose two ends lie on different canvases.
    std::vector<engine::Ref<LineInformation>> dynamicLines;
    // One per chart line, in chart order.
    std::vector<engine::Ref<LinesGroupInformation>> lineGroups;
};

}  // namespace InLevel

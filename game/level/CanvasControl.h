#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/level/chart/Chart.h"

namespace InLevel {

class LevelInformation;

// Scrolls and slides the canvases; here the data the builder hands over.
class CanvasControl : public engine::Component {
public:
    engine::Ref<LevelInformation> levelInformation;
    std::vector<CanvasMove> canvasMoveData;
    // The canvas objects, in the order of canvasMoveData.
    std::vector<engine::Ref<engine::Transform>> canvasTransforms;
    // Per canvas, in the same order: floor position, floor speed and x position of this frame.
    std::vector<float> floorPositions;
    std::vector<float> floorSpeeds;
    std::vector<float> xPositions;
};

}  // namespace InLevel

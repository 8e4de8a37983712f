#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/chart/Chart.h"

namespace InLevel {

class LevelInformation;

// Zooms and pans the camera; here the data the builder hands over.
class CameraControl : public engine::Component {
public:
    engine::Ref<LevelInformation> levelInformation;
    CameraMove cameraMoveData;
    float xPosition = 0;
    // The camera's zoom, which notes and lines divide out of world distances.
    float scale = 1;
};

}  // namespace InLevel

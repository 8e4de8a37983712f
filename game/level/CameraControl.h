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
};

}  // namespace InLevel

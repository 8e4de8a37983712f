#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace InLevel {

class LevelInformation;

// Fits the play field to the screen.
class UIControl : public engine::Component {
public:
    engine::Ref<LevelInformation> levelInformation;
    // The play-field canvas; its x scale is the play field's scale.
    engine::Ref<engine::Transform> gameSceneCanvas;
};

}  // namespace InLevel

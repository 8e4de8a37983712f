#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace InLevel {

class LevelInformation;

// Fits the play field to the screen.
class UIControl : public engine::Component {
public:
    engine::Ref<LevelInformation> levelInformation;
};

}  // namespace InLevel

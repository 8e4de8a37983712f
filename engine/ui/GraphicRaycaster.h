#pragma once

#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

// Put beside a canvas so that the event system ray casts against its graphics.
class GraphicRaycaster : public UIBehaviour {};

}  // namespace engine::ui

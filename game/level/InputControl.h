#pragma once

#include "engine/core/Component.h"

namespace InLevel {

// Marks the level's input object; it has no behaviour of its own.
class InputControl : public engine::Component {};

}  // namespace InLevel

#pragma once

#include "engine/core/Component.h"

// Quits the game; scene buttons call Exit.
class ExitGameService : public engine::Component {
public:
    void Exit();
};

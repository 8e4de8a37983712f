#pragma once

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger as seen in this frame. Positions are screen pixels with the origin at the bottom-left
// and y up; times are on Time::RealtimeSinceStartup.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    // Movement since the previous frame (zero in the frame it began).
    Vec2 deltaPosition;
    Vec2 startPosition;
    double startTime = 0;

    bool Active() const { return phase != TouchPhase::Ended && phase != TouchPhase::Canceled; }
};

// Keys that text fields and the back handling care about.
enum class KeyCode { Backspace, Delete, Return, Left, Right, Home, End, Tab };

// The device's rotation sensor; back ends that have one write it, tests set it.
struct GyroState {
    bool enabled = false;
    Quat attitude;
    // Radians per second about each axis.
    Vec3 rotationRate;
    Vec3 rotationRateUnbiased;
    Vec3 gravity{0, -1, 0};
    Vec3 userAcceleration;
};

}  // namespace engine

#pragma once

#include "engine/core/Component.h"
#include "game/ui/TweenInfo.h"

// Reads and writes the animated property of a target component, by tween type.
namespace TweenTargets {

// The type animates nothing of a target (bound events); every other type needs one.
bool NeedsTarget(TweenType type);
// The component is of the kind the type animates.
bool Fits(TweenType type, engine::Component* target);
// Captures the start values from the target; false when it does not fit.
bool Capture(TweenType type, engine::Component* target, TweenValues& start);
// Writes one value (already interpolated) into the target.
void Write(TweenType type, engine::Component* target, const TweenValues& value);

}  // namespace TweenTargets

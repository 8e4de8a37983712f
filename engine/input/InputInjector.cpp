/*
 * Ends a touch at the input system's last known position for that finger.
 */
#include "engine/input/InputInjector.h"

namespace engine {

void InputInjector::Up(int fingerId) {
    Vec2 at = input_.LastKnownPosition(fingerId);
    input_.PostTouchUp(fingerId, at);
}

}  // namespace engine

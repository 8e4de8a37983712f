#pragma once

#include <string>

#include "engine/input/InputSystem.h"

namespace engine {

// Lets tests play the platform: fingers, the back key, typing and the gyroscope. What it posts is seen
// from the next frame on, exactly like real input. Screen positions: bottom-left origin, y up.
class InputInjector {
public:
    InputInjector() : input_(InputSystem::Current()) {}

    void Down(int fingerId, Vec2 position, double time = -1) {
        input_.PostTouchDown(fingerId, position, time);
    }
    void Move(int fingerId, Vec2 position) { input_.PostTouchMove(fingerId, position); }
    void Up(int fingerId, Vec2 position) { input_.PostTouchUp(fingerId, position); }
    // Lifts the finger where it was last seen or posted.
    void Up(int fingerId);
    void Cancel(int fingerId) { input_.PostTouchCancel(fingerId); }
    // Down and up between two frames: Began in the next frame, Ended in the one after.
    void Tap(int fingerId, Vec2 position) {
        Down(fingerId, position);
        Up(fingerId, position);
    }
    void Back() { input_.PostBackKey(); }
    void Type(std::string utf8) { input_.PostText(std::move(utf8)); }
    void Key(KeyCode key) { input_.PostKey(key); }
    void Scroll(Vec2 at, Vec2 delta) {
        input_.PostPointerPosition(at);
        input_.PostScroll(delta);
    }
    void SetGyroscope(const GyroState& state) { input_.SetGyroscope(state); }

private:
    InputSystem& input_;
};

}  // namespace engine

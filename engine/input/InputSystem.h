#pragma once

#include <string>
#include <vector>

#include "engine/input/Touch.h"

namespace engine {

// Collects what the platform reports (touches, the back key, typed text, keys, the gyroscope) and
// turns it into this frame's state once per frame in the InputAndFocus phase. Sources post at any
// time between frames; everything the game reads holds still for the whole frame.
class InputSystem {
public:
    // The current App's input, installed with its InputAndFocus hook on first use.
    static InputSystem& Current();

    // Events from platform sources. A negative time means now on Time::RealtimeSinceStartup.
    void PostTouchDown(int fingerId, Vec2 position, double time = -1);
    void PostTouchMove(int fingerId, Vec2 position);
    void PostTouchUp(int fingerId, Vec2 position);
    void PostTouchCancel(int fingerId);
    // Cancels every finger that is down, e.g. when the window loses focus.
    void PostCancelAll();
    void PostBackKey();
    void PostText(std::string utf8);
    // The mouse wheel (y up is away from the user) and where a mouse points without a button down.
    void PostScroll(Vec2 delta) { scrollPending_ += delta; }
    void PostPointerPosition(Vec2 position) { pointerPending_ = position; }
    void PostKey(KeyCode key);
    // Takes effect at once.
    void SetGyroscope(const GyroState& state) { gyro_ = state; }

    // This frame's state, in the order the fingers went down. A touch that ended stays listed, with
    // phase Ended or Canceled, for exactly one frame; one that went down and up between two frames
    // is seen as Began in one frame and Ended in the next.
    const std::vector<Touch>& Touches() const { return touches_; }
    const Touch* FindTouch(int fingerId) const;
    bool BackKeyDown() const { return backDown_; }
    // Text typed since the previous frame, UTF-8.
    const std::string& InputString() const { return text_; }
    const std::vector<KeyCode>& KeysDown() const { return keys_; }
    bool GetKeyDown(KeyCode key) const;
    // Where the finger was last posted or seen; (0, 0) for an unknown finger.
    Vec2 LastKnownPosition(int fingerId) const;
    const GyroState& Gyro() const { return gyro_; }
    Vec2 ScrollDelta() const { return scroll_; }
    Vec2 PointerPosition() const { return pointer_; }

    // Text fields ask for the on-screen keyboard (or text events) while they are focused.
    void SetTextInputWanted(bool wanted) { textInputWanted_ = wanted; }
    bool TextInputWanted() const { return textInputWanted_; }

    // Turns the posted events into this frame's state (the InputAndFocus hook).
    void Update();

private:
    enum class EventKind { Down, Move, Up, Cancel };
    struct TouchEvent {
        EventKind kind;
        int fingerId;
        Vec2 position;
        double time;
    };
    Touch* Find(int fingerId);
    // False when the event has to wait for the next frame.
    bool Apply(const TouchEvent& e, std::vector<int>& closed);

    std::vector<TouchEvent> pending_;
    std::vector<Touch> touches_;
    std::vector<Vec2> previous_;
    bool backPending_ = false;
    bool backDown_ = false;
    std::string textPending_;
    std::string text_;
    std::vector<KeyCode> keysPending_;
    std::vector<KeyCode> keys_;
    GyroState gyro_;
    Vec2 scrollPending_, scroll_;
    Vec2 pointerPending_, pointer_;
    bool textInputWanted_ = false;
};

// What the game reads, from the current App's input (any phase after InputAndFocus).
struct Input {
    static const std::vector<Touch>& Touches() { return InputSystem::Current().Touches(); }
    static int TouchCount() { return static_cast<int>(Touches().size()); }
    static const Touch& GetTouch(int index) { return Touches().at(static_cast<std::size_t>(index)); }
    static bool BackKeyDown() { return InputSystem::Current().BackKeyDown(); }
    static const std::string& InputString() { return InputSystem::Current().InputString(); }
    static bool GetKeyDown(KeyCode key) { return InputSystem::Current().GetKeyDown(key); }
    static const GyroState& Gyro() { return InputSystem::Current().Gyro(); }
    static Vec2 MouseScrollDelta() { return InputSystem::Current().ScrollDelta(); }
    static Vec2 MousePosition() { return InputSystem::Current().PointerPosition(); }
};

}  // namespace engine

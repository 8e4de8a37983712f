#pragma once

#include <cstdint>
#include <map>

union SDL_Event;

namespace engine {
class InputSystem;
}

namespace engine::sdl {

class SdlWindow;

// Feeds SDL's events into the engine's input: the left mouse button is finger 0, real touches get
// the smallest free finger ids, Escape (and the Android back key) is the back key, and text input
// events become typed text. Main thread; the window hands it every polled event (or the caller calls
// Handle), and SyncTextInput runs once per frame.
class SdlInput {
public:
    explicit SdlInput(InputSystem& input) : input_(input) {}
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Takes the window's events from now on, and keeps the screen size and the pixel scale in step
    // with its drawable size (now and whenever it changes).
    void Attach(SdlWindow& window);

    // Window points to screen pixels, for windows whose drawable size differs from their size.
    void SetPixelScale(float x, float y) {
        scaleX_ = x;
        scaleY_ = y;
    }
    void Handle(const SDL_Event& event);
    // Starts or stops SDL text input as text fields ask for it.
    void SyncTextInput();

private:
    void FollowWindowSize();
    int FingerFor(std::int64_t sdlFinger, bool allocate);
    int FreeId() const;

    InputSystem& input_;
    float scaleX_ = 1, scaleY_ = 1;
    bool mouseDown_ = false;
    std::map<std::int64_t, int> fingers_;
    bool textInputOn_ = false;
    SdlWindow* window_ = nullptr;
    int handlerId_ = 0;
};

}  // namespace engine::sdl

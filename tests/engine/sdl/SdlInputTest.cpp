/*
 * Feeds hand-made SDL events into the input adapter and reads the touches, keys and text that the
 * engine's input system reports. An event goes in through Handle, or through a window the adapter
 * is attached to, and the runner's next Step turns it into the state of that frame. Ended and
 * cancelled touches stay listed for the frame that reports them, so some tests step once more
 * before pressing again. SDL counts y from the top and the engine from the bottom, so expected
 * heights are subtracted from the screen height.
 */
#include "engine/sdl/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/HeadlessRunner.h"
#include "engine/device/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/sdl/SdlWindow.h"

namespace engine::sdl {
namespace {

// SDL events built by hand; no SDL subsystem is needed to read them.
class SdlInputTest : public ::testing::Test {
protected:
    // Member order matters: the runner is set up before the current input system is looked up, and
    // the adapter is built on that reference.
    HeadlessRunner runner;
    InputSystem& input = InputSystem::Current();
    SdlInput sdlInput{input};

    void SetUp() override { Screen::Current().SetSize(1000, 2000); }

    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the coordinates must go into the member that belongs to the
        // event type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        sdlInput.Handle(e);
    }
    // SDL gives finger positions as fractions of the window, 0 to 1, not as pixels.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        sdlInput.Handle(e);
    }
    void Key(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        sdlInput.Handle(e);
    }
};

TEST_F(SdlInputTest, TheMouseIsFingerZeroWithYFlippedToBottomUp) {
    sdlInput.SetPixelScale(2, 2);
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 300);
    runner.Step();
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].fingerId, 0);
    // Scaled by 2, (100, 300) becomes (200, 600), and y is then flipped to 1400. The later move of
    // 10 window pixels likewise counts as 20.
    EXPECT_EQ(input.Touches()[0].position, (Vec2{200, 2000 - 600}));
    Mouse(SDL_MOUSEMOTION, 110, 300);
    runner.Step();
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.Touches()[0].deltaPosition, (Vec2{20, 0}));
    Mouse(SDL_MOUSEBUTTONUP, 110, 300);
    runner.Step();
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, RealFingersGetTheSmallestFreeIdsAndSynthesisedMiceAreIgnored) {
    Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f);
    // SDL marks mouse events it makes up from touches with this id. It is the same point as the
    // first finger, so accepting it would add a third touch.
    Mouse(SDL_MOUSEBUTTONDOWN, 250, 500, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERDOWN, 9002, 0.5f, 0.5f);
    runner.Step();
    ASSERT_EQ(input.Touches().size(), 2u);
    EXPECT_EQ(input.Touches()[0].fingerId, 0);
    EXPECT_EQ(input.Touches()[0].position, (Vec2{250, 1500}));
    EXPECT_EQ(input.Touches()[1].fingerId, 1);
    Finger(SDL_FINGERUP, 9001, 0.25f, 0.25f);
    // The first step reports the finger as ended while it still holds id 0; the second drops it
    // and frees the id for finger 9003. Finger 9002 keeps id 1 throughout.
    runner.Step();
    runner.Step();
    Finger(SDL_FINGERDOWN, 9003, 0.75f, 0.75f);
    runner.Step();
    ASSERT_EQ(input.Touches().size(), 2u);
    EXPECT_EQ(input.FindTouch(0)->position, (Vec2{750, 500}));
    EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Began);
}

TEST_F(SdlInputTest, EscapeIsTheBackKeyAndTextAndEditingKeysPassThrough) {
    Key(SDLK_ESCAPE);
    Key(SDLK_BACKSPACE);
    Key(SDLK_a);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // One character of three UTF-8 bytes, which must come out byte for byte.
    std::strcpy(text.text.text, "\xE4\xBD\xA0");
    sdlInput.Handle(text);
    runner.Step();
    EXPECT_TRUE(input.BackKeyDown());
    // Escape is reported as the back key and not repeated here, and the letter key is left out
    // too: text comes from the text event.
    EXPECT_EQ(input.KeysDown(), (std::vector<KeyCode>{KeyCode::Backspace}));
    EXPECT_EQ(input.InputString(), "\xE4\xBD\xA0");
}

TEST_F(SdlInputTest, LosingFocusCancelsEveryFinger) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    // The mouse and a real finger are both held, so the cancel has to reach both kinds of touch.
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    runner.Step();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    sdlInput.Handle(e);
    runner.Step();
    ASSERT_EQ(input.Touches().size(), 2u);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Canceled);
    EXPECT_EQ(input.Touches()[1].phase, TouchPhase::Canceled);
    // A later mouse press starts cleanly as finger 0.
    runner.Step();
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    runner.Step();
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);
}

}  // namespace
}  // namespace engine::sdl

namespace engine::sdl {
namespace {

TEST(SdlInputWindowTest, AnAttachedWindowFeedsEventsAndSetsTheScreenSize) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    HeadlessRunner runner;
    std::string error;
    auto window = SdlWindow::Create(
        {.title = "input", .size = {300, 500}, .fitToDisplay = false, .hidden = true}, error);
    ASSERT_NE(window, nullptr) << error;
    {
        // The inner scope destroys the adapter while the window lives on.
        SdlInput input(InputSystem::Current());
        input.Attach(*window);
        // Compared with the window's actual size rather than the 300 × 500 asked for.
        EXPECT_EQ(Screen::Width(), window->Size().width);
        EXPECT_EQ(Screen::Height(), window->Size().height);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 10;
        e.button.y = 20;
        window->Dispatch(e);
        runner.Step();
        ASSERT_EQ(InputSystem::Current().Touches().size(), 1u);
        EXPECT_EQ(InputSystem::Current().Touches()[0].position,
                  (Vec2{10, static_cast<float>(window->Size().height - 20)}));
    }
    // Detached with the input gone: the window's events reach nothing.
    SDL_Event up{};
    up.type = SDL_MOUSEBUTTONUP;
    up.button.button = SDL_BUTTON_LEFT;
    window->Dispatch(up);
    runner.Step();
    EXPECT_EQ(InputSystem::Current().Touches().size(), 1u);
    // The release never arrived, so the touch is still held, and destroying the adapter did not
    // cancel it either.
    EXPECT_EQ(InputSystem::Current().Touches()[0].phase, TouchPhase::Stationary);
}

}  // namespace
}  // namespace engine::sdl

#include "engine/sdl/SdlInput.h"

#include <SDL.h>

#include "engine/device/Screen.h"
#include "engine/input/InputSystem.h"

namespace engine::sdl {

namespace {

constexpr int kMouseFinger = 0;

bool KeyFor(SDL_Keycode sym, KeyCode& key) {
    switch (sym) {
        case SDLK_BACKSPACE:
            key = KeyCode::Backspace;
            return true;
        case SDLK_DELETE:
            key = KeyCode::Delete;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            key = KeyCode::Return;
            return true;
        case SDLK_LEFT:
            key = KeyCode::Left;
            return true;
        case SDLK_RIGHT:
            key = KeyCode::Right;
            return true;
        case SDLK_HOME:
            key = KeyCode::Home;
            return true;
        case SDLK_END:
            key = KeyCode::End;
            return true;
        case SDLK_TAB:
            key = KeyCode::Tab;
            return true;
        default:
            return false;
    }
}

}  // namespace

int SdlInput::FreeId() const {
    for (int id = 0;; ++id) {
        bool used = mouseDown_ && id == kMouseFinger;
        for (const auto& [sdlFinger, finger] : fingers_)
            used = used || finger == id;
        if (!used)
            return id;
    }
}

int SdlInput::FingerFor(std::int64_t sdlFinger, bool allocate) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end())
        return it->second;
    if (!allocate)
        return -1;
    int id = FreeId();
    fingers_[sdlFinger] = id;
    return id;
}

void SdlInput::Handle(const SDL_Event& event) {
    const float screenW = static_cast<float>(Screen::Width());
    const float screenH = static_cast<float>(Screen::Height());
    auto mousePoint = [&](int x, int y) { return Vec2{x * scaleX_, screenH - y * scaleY_}; };
    auto fingerPoint = [&](float x, float y) { return Vec2{x * screenW, (1 - y) * screenH}; };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as synthesised mouse events; those are handled as touches below.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                mouseDown_)
                break;
            if (fingers_.empty() || FreeId() == kMouseFinger) {
                mouseDown_ = true;
                input_.PostTouchDown(kMouseFinger, mousePoint(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                break;
            input_.PostPointerPosition(mousePoint(event.motion.x, event.motion.y));
            if (mouseDown_)
                input_.PostTouchMove(kMouseFinger, mousePoint(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                input_.PostScroll({event.wheel.x * flip, event.wheel.y * flip});
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                mouseDown_) {
                mouseDown_ = false;
                input_.PostTouchUp(kMouseFinger, mousePoint(event.button.x, event.button.y));
            }
            break;
        case SDL_FINGERDOWN:
            input_.PostTouchDown(FingerFor(event.tfinger.fingerId, true),
                                 fingerPoint(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION: {
            int id = FingerFor(event.tfinger.fingerId, false);
            if (id >= 0)
                input_.PostTouchMove(id, fingerPoint(event.tfinger.x, event.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            int id = FingerFor(event.tfinger.fingerId, false);
            if (id >= 0) {
                input_.PostTouchUp(id, fingerPoint(event.tfinger.x, event.tfinger.y));
                fingers_.erase(event.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN: {
            SDL_Keycode sym = event.key.keysym.sym;
            if ((sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) && !event.key.repeat) {
                input_.PostBackKey();
                break;
            }
            KeyCode key;
            if (KeyFor(sym, key))
                input_.PostKey(key);
            break;
        }
        case SDL_TEXTINPUT:
            input_.PostText(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                input_.PostCancelAll();
                mouseDown_ = false;
                fingers_.clear();
            }
            break;
        default:
            break;
    }
}

void SdlInput::SyncTextInput() {
    bool wanted = input_.TextInputWanted();
    if (wanted == textInputOn_)
        return;
    textInputOn_ = wanted;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

}  // namespace engine::sdl

/*
 * Translates SDL events into the engine's touches, pointer moves, scrolling, keys and text, with
 * positions in screen pixels and y pointing up. Attach subscribes Handle to a window, and
 * FollowWindowSize supplies the scale that Handle applies to mouse positions. Mouse and touches
 * share one set of small finger ids: FreeId looks for an unused one and FingerFor remembers which
 * SDL finger holds it. Losing focus cancels what is held down and clears that state.
 */
#include "engine/sdl/SdlInput.h"

#include <SDL.h>

#include <utility>

#include "engine/device/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/sdl/SdlWindow.h"

namespace engine::sdl {

namespace {

// The mouse uses an id from the same range as touches, so FreeId must skip it while the button is
// down.
constexpr int kMouseFinger = 0;

// key is written only on a match, so callers must check the result before using it.
bool KeyFor(SDL_Keycode sym, KeyCode& key) {
    static const std::pair<SDL_Keycode, KeyCode> kKeys[] = {
        {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_DELETE, KeyCode::Delete}, {SDLK_RETURN, KeyCode::Return},
        {SDLK_KP_ENTER, KeyCode::Return},     {SDLK_LEFT, KeyCode::Left},     {SDLK_RIGHT, KeyCode::Right},
        {SDLK_HOME, KeyCode::Home},           {SDLK_END, KeyCode::End},       {SDLK_TAB, KeyCode::Tab},
    };
    for (const auto& [code, mapped] : kKeys) {
        if (code == sym) {
            key = mapped;
            return true;
        }
    }
    return false;
}

}  // namespace

SdlInput::~SdlInput() {
    // The handler captures this and must not outlive it, so the window has to live at least as
    // long as this object.
    if (window_)
        window_->RemoveEventHandler(handlerId_);
}

void SdlInput::Attach(SdlWindow& window) {
    // Attaching again drops the earlier subscription first; otherwise two handlers would post the
    // same input twice.
    if (window_)
        window_->RemoveEventHandler(handlerId_);
    window_ = &window;
    handlerId_ = window.AddEventHandler([this](const SDL_Event& e) { Handle(e); });
    FollowWindowSize();
}

void SdlInput::FollowWindowSize() {
    if (!window_)
        return;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_->Handle(), &w, &h);
    SDL_Renderer* renderer = SDL_GetRenderer(window_->Handle());
    // Without a renderer, or when its size cannot be read, points and pixels are taken to be the
    // same.
    if (!renderer || SDL_GetRendererOutputSize(renderer, &pw, &ph) != 0) {
        pw = w;
        ph = h;
    }
    // A zero size would break the division below, so the last good scale and screen size stay in
    // force.
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0)
        return;
    // A window of 540 × 960 points with an output of 1080 × 1920 pixels gives a scale of 2 on both
    // axes.
    scaleX_ = static_cast<float>(pw) / static_cast<float>(w);
    scaleY_ = static_cast<float>(ph) / static_cast<float>(h);
    Screen::Current().SetSize(pw, ph);
}

// With the mouse down and a touch on finger 1 this returns 2. The search ends because a finite
// number of ids is in use.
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
    // An unknown finger is one whose press was not seen or was cancelled. Returning -1 lets moves
    // and releases of it be ignored.
    if (!allocate)
        return -1;
    int id = FreeId();
    fingers_[sdlFinger] = id;
    return id;
}

void SdlInput::Handle(const SDL_Event& event) {
    const float screenW = static_cast<float>(Screen::Width());
    const float screenH = static_cast<float>(Screen::Height());
    // SDL counts y from the top, so it is flipped: at scale 2 and height 1920, point (100, 60)
    // becomes (200, 1800).
    auto mousePoint = [&](int x, int y) { return Vec2{x * scaleX_, screenH - y * scaleY_}; };
    // SDL reports touches as fractions of the window, so they need no pixel scale: y 0.25 on a
    // height of 1920 becomes 1440.
    auto fingerPoint = [&](float x, float y) { return Vec2{x * screenW, (1 - y) * screenH}; };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as synthesised mouse events; those are handled as touches below.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                mouseDown_)
                break;
            // A touch may already hold finger 0. The click is then ignored, and since mouseDown_
            // stays false, its moves and release post no touch either.
            if (fingers_.empty() || FreeId() == kMouseFinger) {
                mouseDown_ = true;
                input_.PostTouchDown(kMouseFinger, mousePoint(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                break;
            // The pointer position is posted with or without a button held, while touch moves need
            // a press.
            input_.PostPointerPosition(mousePoint(event.motion.x, event.motion.y));
            if (mouseDown_)
                input_.PostTouchMove(kMouseFinger, mousePoint(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                // A flipped wheel reports reversed values, so negating them gives one direction
                // for both settings.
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
                // The id is freed after the release has been posted, so the next touch can reuse
                // it.
                fingers_.erase(event.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN: {
            SDL_Keycode sym = event.key.keysym.sym;
            // A held Escape sends one back key; its repeats fall through to KeyFor, which has no
            // entry for it.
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
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window_ &&
                event.window.windowID == window_->WindowId())
                FollowWindowSize();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The releases may go to another window, so held fingers are cancelled now and
                // late releases find nothing to end.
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
    // SDL is called only when the wish changes, not on each frame.
    if (wanted == textInputOn_)
        return;
    textInputOn_ = wanted;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

}  // namespace engine::sdl

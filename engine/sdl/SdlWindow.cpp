/*
 * Opens one SDL window and passes SDL's events to registered handlers. Create starts the video
 * subsystem, fits the requested size to the display and hands the window to an object whose
 * destructor undoes both steps. PumpEvents drains SDL's queue into Dispatch, which records close
 * requests before it calls the handlers.
 */
#include "engine/sdl/SdlWindow.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {
namespace {
// Room left for the desktop's own title bars and panels.
constexpr float kUsableShare = 0.9f;
}  // namespace

// Scales both sides by the tighter ratio. For 540 × 960 on a usable 1024 × 768 the height decides:
// 768 × 0.9 / 960 = 0.72, giving 388 × 691. A window that already fits is never enlarged.
ScreenSize SdlWindow::FittedSize(ScreenSize wanted, ScreenSize usable) {
    if (wanted.Empty() || usable.Empty())
        return wanted;
    float room =
        std::min(usable.width * kUsableShare / wanted.width, usable.height * kUsableShare / wanted.height);
    if (room >= 1)
        return wanted;
    return {std::max(1, static_cast<int>(std::floor(wanted.width * room))),
            std::max(1, static_cast<int>(std::floor(wanted.height * room)))};
}

std::unique_ptr<SdlWindow> SdlWindow::Create(const SdlWindowSettings& settings, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL could not start its video subsystem: ") + SDL_GetError();
        return nullptr;
    }
    ScreenSize size = settings.size;
    if (settings.fitToDisplay) {
        SDL_Rect usable{};
        // If the bounds cannot be read, the requested size is used unfitted.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            size = FittedSize(size, {usable.w, usable.h});
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (settings.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                   (settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (!window) {
        error = std::string("SDL could not open a window: ") + SDL_GetError();
        // No object exists yet to balance the SDL_InitSubSystem above, so it is done here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<SdlWindow> result(new SdlWindow());
    result->window_ = window;
    return result;
}

SdlWindow::~SdlWindow() {
    // The window has to go before the video subsystem it depends on.
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

ScreenSize SdlWindow::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

int SdlWindow::AddEventHandler(EventHandler handler) {
    // Ids count upwards and are not reused after a removal, so an old id cannot remove a newer
    // handler.
    int id = nextHandlerId_++;
    handlers_.push_back({id, std::move(handler)});
    return id;
}

void SdlWindow::RemoveEventHandler(int id) {
    std::erase_if(handlers_, [&](const Handler& h) { return h.id == id; });
}

void SdlWindow::Dispatch(const SDL_Event& event) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
         event.window.windowID == WindowId())) {
        closeRequested_ = true;
    }
    // By id: a handler may add or remove handlers; one removed meanwhile is not called.
    std::vector<int> ids;
    ids.reserve(handlers_.size());
    for (const Handler& h : handlers_)
        ids.push_back(h.id);
    for (int id : ids) {
        auto it =
            std::find_if(handlers_.begin(), handlers_.end(), [&](const Handler& h) { return h.id == id; });
        if (it != handlers_.end()) {
            // Calls a copy, because a handler that removes itself or adds another can destroy or
            // move the stored function while it runs.
            EventHandler fn = it->fn;
            fn(event);
        }
    }
}

void SdlWindow::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Dispatch(event);
}

}  // namespace engine::sdl

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/render/ScreenSize.h"

namespace engine::sdl {

struct SdlWindowSettings {
    std::string title = "Quorvel";
    // Window size before fitting; the portrait 1080 × 1920 reference at half size.
    ScreenSize size{540, 960};
    bool resizable = true;
    // Shrinks the window, keeping its aspect, when it does not fit the display's usable area.
    bool fitToDisplay = true;
    bool hidden = false;
};

// The desktop window. Owns SDL's video subsystem while it exists. Others (the input mapping, the
// loop's focus handling) see SDL events by registering handlers; the window itself notes a close.
// Main thread only.
class SdlWindow {
public:
    using EventHandler = std::function<void(const SDL_Event& event)>;

    // nullptr and a reason when SDL cannot open a window.
    static std::unique_ptr<SdlWindow> Create(const SdlWindowSettings& settings, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Handle() const { return window_; }
    Uint32 WindowId() const { return SDL_GetWindowID(window_); }
    // In screen coordinates (the drawable may have more pixels on high-density displays).
    ScreenSize Size() const;

    // Handlers see every event PumpEvents polls, in the order they were added. The id removes it.
    int AddEventHandler(EventHandler handler);
    void RemoveEventHandler(int id);
    // Polls every pending SDL event and hands each to the handlers.
    void PumpEvents();
    // Hands one event to the handlers as if it had been polled (tests, synthetic events).
    void Dispatch(const SDL_Event& event);

    // Set by a quit event or a close of this window.
    bool CloseRequested() const { return closeRequested_; }
    void RequestClose() { closeRequested_ = true; }

    // The size a window gets on a display with this usable area (fitting as in the settings).
    static ScreenSize FittedSize(ScreenSize wanted, ScreenSize usable);

private:
    SdlWindow() = default;

    SDL_Window* window_ = nullptr;
    bool closeRequested_ = false;
    struct Handler {
        int id;
        EventHandler fn;
    };
    std::vector<Handler> handlers_;
    int nextHandlerId_ = 1;
};

}  // namespace engine::sdl

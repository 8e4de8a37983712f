#pragma once

#include "engine/ui/Rect.h"

namespace engine {

// A rectangle in screen pixels with the origin at the bottom-left corner and y up, the way touch
// positions and the safe area are given (the UI's world space on screen canvases).
using ScreenRect = ui::Rect;

// Size of the drawable screen and the part of it that no notch or rounded corner covers, as the game
// reads them. Until a size is set it follows the render system's output (1080 x 1920 without one);
// the window back end sets it when the window changes, tests set it directly. Read in any phase.
class ScreenService {
public:
    int Width() const;
    int Height() const;
    float Dpi() const { return dpi_; }
    // The whole screen unless a safe area was set for the current size.
    ScreenRect SafeArea() const;

    // A new size resets the safe area to the whole screen.
    void SetSize(int width, int height);
    void SetSafeArea(ScreenRect area);
    void SetDpi(float dpi) { dpi_ = dpi; }

private:
    bool sized_ = false;
    int width_ = 0;
    int height_ = 0;
    float dpi_ = 326;
    bool hasSafeArea_ = false;
    ScreenRect safeArea_;
};

// The current App's screen, as the game reads it.
struct Screen {
    static ScreenService& Current();
    static int Width() { return Current().Width(); }
    static int Height() { return Current().Height(); }
    static float Dpi() { return Current().Dpi(); }
    static ScreenRect SafeArea() { return Current().SafeArea(); }
};

}  // namespace engine

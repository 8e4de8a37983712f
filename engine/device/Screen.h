#pragma once

#include <memory>

namespace engine {

// A rectangle in screen pixels with the origin at the bottom-left corner and y up, the way touch
// positions and the safe area are given.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const ScreenRect&) const = default;
};

// Size of the drawable screen and the part of it that no notch or rounded corner covers. The window
// back end writes it when the window changes; tests set it directly. Read in any phase.
class ScreenService {
public:
    ScreenService() = default;
    ScreenService(int width, int height) { SetSize(width, height); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    float Dpi() const { return dpi_; }
    // The whole screen unless a safe area was set for this size.
    ScreenRect SafeArea() const { return safeArea_; }
    // Bumps on every change, so scalers and layout can notice a new screen cheaply.
    unsigned Version() const { return version_; }

    // A new size resets the safe area to the whole screen.
    void SetSize(int width, int height);
    void SetSafeArea(ScreenRect area);
    void SetDpi(float dpi);

private:
    int width_ = 1080;
    int height_ = 1920;
    float dpi_ = 326;
    ScreenRect safeArea_{0, 0, 1080, 1920};
    unsigned version_ = 1;
};

// The current App's screen, as the game reads it. An App without one gets a 1080 x 1920 screen.
struct Screen {
    static ScreenService& Current();
    static int Width() { return Current().Width(); }
    static int Height() { return Current().Height(); }
    static float Dpi() { return Current().Dpi(); }
    static ScreenRect SafeArea() { return Current().SafeArea(); }
};

}  // namespace engine

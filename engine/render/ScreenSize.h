#pragma once

namespace engine {

// The size of the picture a frame is drawn into, in pixels.
struct ScreenSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const ScreenSize&) const = default;
    constexpr bool Empty() const { return width <= 0 || height <= 0; }
};

// Portrait reference resolution the game's screens are laid out for.
inline constexpr ScreenSize kReferenceScreen{1080, 1920};

}  // namespace engine

#include "engine/device/Screen.h"

#include <algorithm>

#include "engine/core/App.h"

namespace engine {

void ScreenService::SetSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    safeArea_ = {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    ++version_;
}

void ScreenService::SetSafeArea(ScreenRect area) {
    safeArea_ = area;
    ++version_;
}

void ScreenService::SetDpi(float dpi) {
    dpi_ = dpi;
    ++version_;
}

ScreenService& Screen::Current() {
    auto& services = App::Current().Services();
    if (auto* screen = services.Get<ScreenService>())
        return *screen;
    auto screen = std::make_shared<ScreenService>();
    services.Set<ScreenService>(screen);
    return *screen;
}

}  // namespace engine

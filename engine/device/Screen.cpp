/*
 * Answers size queries from the stored values once SetSize has run and from the render system
 * before that, and creates the current App's screen service on first request.
 */
#include "engine/device/Screen.h"

#include <algorithm>
#include <memory>

#include "engine/core/App.h"
#include "engine/render/RenderSystem.h"

namespace engine {

int ScreenService::Width() const {
    return sized_ ? width_ : RenderSystem::CurrentScreenSize().width;
}

int ScreenService::Height() const {
    return sized_ ? height_ : RenderSystem::CurrentScreenSize().height;
}

ScreenRect ScreenService::SafeArea() const {
    if (hasSafeArea_)
        return safeArea_;
    return {0, 0, static_cast<float>(Width()), static_cast<float>(Height())};
}

void ScreenService::SetSize(int width, int height) {
    sized_ = true;
    // Clamped to at least 1, so SetSize(0, -5) stores 1 x 1.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    // Call SetSafeArea after SetSize, since an area set before it is dropped here.
    hasSafeArea_ = false;
}

void ScreenService::SetSafeArea(ScreenRect area) {
    safeArea_ = area;
    hasSafeArea_ = true;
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

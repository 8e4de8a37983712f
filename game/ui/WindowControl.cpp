/*
 * Keeps the stack of open windows and closes each window once. Start adds a window, Submit marks
 * it, reports the result through Deliver and ends in FinishSubmit, which removes it; OnDestroy
 * removes windows that were never submitted. The stack holds weak references, so its readers prune
 * dead entries first.
 */
#include "game/ui/WindowControl.h"

#include <algorithm>

#include "engine/core/Statics.h"

namespace {
std::vector<engine::Ref<WindowControl>> openWindows;
engine::StaticReset reset_([] { openWindows.clear(); });

void Prune() {
    std::erase_if(openWindows, [](const engine::Ref<WindowControl>& w) { return !w; });
}

void Leave(const WindowControl* window) {
    std::erase_if(openWindows,
                  [window](const engine::Ref<WindowControl>& w) { return !w || w.Get() == window; });
}
}  // namespace

void WindowControl::SetWindow(const std::string& title, const std::string& tipText,
                              std::function<void(int)> callback) {
    if (titleText)
        titleText->SetText(title);
    if (tipTextText)
        tipTextText->SetText(tipText);
    SetWindow(std::move(callback));
}

void WindowControl::SetWindow(std::function<void(int)> callback) {
    onComplete = std::move(callback);
}

void WindowControl::Start() {
    // A window submitted before its Start must not join the stack, as it has already left it.
    if (!submitted_)
        openWindows.emplace_back(this);
}

void WindowControl::OnDestroy() {
    Leave(this);
}

bool WindowControl::BeginSubmit() {
    if (submitted_)
        return false;
    submitted_ = true;
    return true;
}

void WindowControl::FinishSubmit() {
    // The closing events may destroy this window, so self is tested before the object is used
    // again.
    engine::Ref<WindowControl> self(this);
    if (submitEvent)
        submitEvent->StartEvents();
    if (self)
        Leave(this);
}

void WindowControl::Submit(int result) {
    // Marking comes before the callback, so a callback that submits again is ignored.
    if (!BeginSubmit())
        return;
    choice = result;
    Deliver(onComplete, result, *result_);
}

std::vector<WindowControl*> WindowControl::Windows() {
    Prune();
    std::vector<WindowControl*> windows;
    for (const auto& w : openWindows)
        windows.push_back(w.Get());
    return windows;
}

bool WindowControl::HasActiveWindow() {
    Prune();
    return !openWindows.empty();
}

void WindowControl::CancelCurrentWindow() {
    Prune();
    if (!openWindows.empty())
        openWindows.back()->Submit(0);
}

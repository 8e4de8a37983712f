/*
 * Keeps one static list of open windows and prunes dead references whenever Remove or AnyOpen
 * runs.
 */
#include "game/ui/ModalWindowStack.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Statics.h"

namespace {
std::vector<engine::Ref<engine::Component>> windows;
engine::StaticReset reset_([] { windows.clear(); });
}  // namespace

void ModalWindowStack::Push(engine::Component* window) {
    if (window)
        windows.emplace_back(window);
}

void ModalWindowStack::Remove(const engine::Component* window) {
    // A window pushed twice holds two entries, and one Remove drops both.
    std::erase_if(windows,
                  [window](const engine::Ref<engine::Component>& w) { return !w || w.Get() == window; });
}

bool ModalWindowStack::AnyOpen() {
    std::erase_if(windows, [](const engine::Ref<engine::Component>& w) { return !w; });
    return !windows.empty();
}

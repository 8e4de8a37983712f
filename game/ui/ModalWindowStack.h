#pragma once

#include "engine/core/Component.h"

// The open modal windows, newest on top. Windows join when they start and leave when they close;
// widgets that must not react under a dialog ask AnyOpen. A window destroyed without leaving no longer
// counts as open.
class ModalWindowStack {
public:
    static void Push(engine::Component* window);
    static void Remove(const engine::Component* window);
    static bool AnyOpen();
};

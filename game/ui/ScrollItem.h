#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// Told by a CircleScroll whether the cursor rests on its object; the scene binds what that shows.
class ScrollItem : public engine::Component {
public:
    // Invokes onCursorIn or onCursorOut only when the state changes.
    void CursorIn(bool active);

    bool cursorIn = false;
    engine::Event<> onCursorIn;
    engine::Event<> onCursorOut;
};

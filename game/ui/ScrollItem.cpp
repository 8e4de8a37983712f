/*
 * Turns repeated cursor reports into one enter or leave event per change.
 */
#include "game/ui/ScrollItem.h"

void ScrollItem::CursorIn(bool active) {
    if (active == cursorIn)
        return;
    // Stored before invoking, so a handler that reads cursorIn sees the new state.
    cursorIn = active;
    if (active)
        onCursorIn.Invoke();
    else
        onCursorOut.Invoke();
}

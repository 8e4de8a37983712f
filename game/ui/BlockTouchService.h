#pragma once

#include "engine/core/Component.h"

// Blocks touch or the back key for a fixed time from scene events. The release is timed on the game
// manager, so it happens even when this service's scene unloads meanwhile; with no game manager to
// time it (or an inactive one) the holds are given back at once rather than left taken.
class BlockTouchService : public engine::Component {
public:
    // One hold on "TN" and one on the back lock, both released after the duration.
    void BlockTouch(float duration);
    // One hold on the back lock, released after the duration.
    void BlockBack(float duration);
};

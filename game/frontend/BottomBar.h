#pragma once

#include "game/frame/MultiLock.h"

// The bottom bar of the front end. While BackLock ("B") is held the back key does nothing.
class BottomBar {
public:
    static MultiLock BackLock;
};

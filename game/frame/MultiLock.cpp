/*
 * Counts holds and runs the callbacks when the first is taken and the last is gone.
 */
#include "game/frame/MultiLock.h"

void MultiLock::Lock() {
    // The count rises first, so OnLock already sees Locked() as true.
    if (count_++ == 0 && OnLock)
        OnLock();
}

void MultiLock::Unlock() {
    if (count_ <= 0) {
        count_ = 0;
        return;
    }
    if (count_-- == 1 && OnUnlock)
        OnUnlock();
    if (count_ < 0)
        count_ = 0;
}

void MultiLock::UnlockAll() {
    if (count_ <= 0)
        return;
    count_ = 0;
    if (OnUnlock)
        OnUnlock();
}

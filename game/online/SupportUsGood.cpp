/*
 * Holds one process-wide id that starts at 0 and returns to 0 on a static reset.
 */
#include "game/online/SupportUsGood.h"

#include "engine/core/Statics.h"

namespace {
int goodId_ = 0;
engine::StaticReset reset_([] { goodId_ = 0; });
}  // namespace

int SupportUsGood::GoodId() {
    return goodId_;
}

void SupportUsGood::SetGoodId(int goodId) {
    goodId_ = goodId;
}

/*
 * Forwards ownership questions to one replaceable function held for the whole process; with none
 * set, the answer is false for every good.
 */
#include "game/online/OwnedGoods.h"

#include <utility>

#include "engine/core/Statics.h"

namespace {
OwnedGoods::OwnsFunction& Answer() {
    static OwnedGoods::OwnsFunction answer;
    return answer;
}

engine::StaticReset reset_([] { Answer() = nullptr; });
}  // namespace

bool OwnedGoods::Owns(int goodId) {
    const auto& answer = Answer();
    return answer && answer(goodId);
}

void OwnedGoods::Set(OwnsFunction owns) {
    Answer() = std::move(owns);
}

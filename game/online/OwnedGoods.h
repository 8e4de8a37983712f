#pragma once

#include <functional>

// What content conditions ask of the wallet: whether the player owns at least one of a good. The
// wallet sets its answer once it exists; until then, and after a reset, nothing is owned.
class OwnedGoods {
public:
    using OwnsFunction = std::function<bool(int goodId)>;

    static bool Owns(int goodId);
    // An empty function restores the answer "owns nothing".
    static void Set(OwnsFunction owns);
};

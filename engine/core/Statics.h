#pragma once

#include <functional>

namespace engine {

// Every static instance and lock registers how to reset itself, so that test cases start clean in
// one process. Declare one at namespace scope next to the static it resets.
class StaticReset {
public:
    explicit StaticReset(std::function<void()> reset);
    // Runs every registered reset, in registration order.
    static void ResetAll();
};

}  // namespace engine

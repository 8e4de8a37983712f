#pragma once

#include <cstdio>
#include <cstdlib>

namespace engine::fuzz {

// Stops the run when a parser breaks its documented promise on some input; libFuzzer keeps that input.
inline void Require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "contract broken: %s\n", promise);
        std::abort();
    }
}

}  // namespace engine::fuzz

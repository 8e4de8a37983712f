#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

namespace engine::fuzz {

// Stops the run when a parser breaks its documented promise on some input; libFuzzer keeps that input.
inline void Require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "contract broken: %s\n", promise);
        std::abort();
    }
}

// Checks the input as given, then once more with its checksums put right when `repair` changed any: a
// format that checksums its chunks would refuse nearly every mutation before parsing it.
template <typename Repair, typename Check>
void CheckAsGivenAndRepaired(std::span<const std::uint8_t> input, Repair repair, Check check) {
    check(input);
    std::vector<std::uint8_t> repaired(input.begin(), input.end());
    if (repair(repaired))
        check(std::span<const std::uint8_t>(repaired));
}

}  // namespace engine::fuzz

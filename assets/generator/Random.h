#pragma once

#include <cstdint>

namespace contentgen {

// A small seeded generator whose output is the same on every platform and standard library, so the
// generated pack (and its hashes) never change between builds.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double low, double high) { return low + (high - low) * Unit(); }
    // Uniform in [0, count).
    int Below(int count) { return static_cast<int>(Unit() * count); }
    bool Chance(double probability) { return Unit() < probability; }

private:
    std::uint64_t state_;
};

// A stateless hash of two integers to [0, 1): positions of stars, windows and the like.
inline double HashUnit(std::int64_t a, std::int64_t b, std::uint64_t salt) {
    Random r(static_cast<std::uint64_t>(a) * 0x100000001B3ull ^
             static_cast<std::uint64_t>(b) * 0x9E3779B1ull ^ salt);
    return r.Unit();
}

}  // namespace contentgen

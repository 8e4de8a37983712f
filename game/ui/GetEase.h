#pragma once

#include <array>

#include "game/ui/EaseType.h"

namespace InLevel {

// One ease curve sampled at progress k / 100, k = 0 ... 100.
struct EaseInfor {
    int code = 0;
    std::array<float, 101> progress{};
};

// The ease tables shared by tweens and chart motion, built once on first use and never changed.
// Any thread after the first call; the first call builds them thread-safely.
//
// An id without a table (below 0, or 15 and above) is evaluated as Liner, so a bad id in a chart
// moves linearly instead of reading outside the tables.
class GetEase {
public:
    static constexpr int kTableCount = 15;
    static constexpr int kLastSample = 100;

    // Linear interpolation between the two samples around progress × 100. At or past the last sample
    // gives sample 100; at or below -0.01 (and NaN) gives sample 0; a progress in (-0.01, 0)
    // extrapolates along the first segment.
    static float GetEaseWithProgress(float progress, int easeType);
    static float GetEaseWithProgress(float progress, EaseType easeType) {
        return GetEaseWithProgress(progress, static_cast<int>(easeType));
    }

    // Sample index, clamped to 0 ... 100.
    static float GetEaseWithIndex(int index, int easeType);
    static float GetEaseWithIndex(int index, EaseType easeType) {
        return GetEaseWithIndex(index, static_cast<int>(easeType));
    }

    static const std::array<EaseInfor, kTableCount>& EaseInfos();

private:
    static std::array<EaseInfor, kTableCount> Instantiation();
    static const EaseInfor& Table(int easeType);
};

}  // namespace InLevel

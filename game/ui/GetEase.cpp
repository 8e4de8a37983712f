/*
 * Builds fifteen ease curves of 101 samples each and reads them back by progress or by sample
 * index. EaseInfos fills the tables through Instantiation on first use, and both getters reach
 * them through Table, which replaces an unknown id with the linear curve. Each getter then clamps
 * its position, so no read falls outside the samples.
 */
#include "game/ui/GetEase.h"

#include <cmath>

namespace InLevel {
namespace {

float Power(float x, int p) {
    return static_cast<float>(std::pow(static_cast<double>(x), p));
}

}  // namespace

std::array<EaseInfor, GetEase::kTableCount> GetEase::Instantiation() {
    std::array<EaseInfor, kTableCount> tables{};
    for (int id = 0; id < kTableCount; ++id)
        tables[id].code = id;
    for (int k = 0; k <= kLastSample; ++k) {
        float x = static_cast<float>(k) / 100.0f;
        tables[0].progress[k] = x;
        // Family g has power g + 2 and takes ids 1 + 3g (in), 2 + 3g (out) and 3 + 3g (in-out), so
        // g = 3 fills ids 10 to 12 with power 5.
        for (int g = 0; g < 4; ++g) {
            int p = g + 2;
            tables[1 + 3 * g].progress[k] = Power(x, p);
            tables[2 + 3 * g].progress[k] = 1.0f - Power(1.0f - x, p);
        }
        tables[13].progress[k] = 0.0f;
        tables[14].progress[k] = 1.0f;
    }
    for (int g = 0; g < 4; ++g) {
        const auto& in = tables[1 + 3 * g].progress;
        const auto& out = tables[2 + 3 * g].progress;
        auto& inOut = tables[3 + 3 * g].progress;
        // Each half replays a full curve at double speed and half height: for power 2, sample 25
        // is in[50] * 0.5 = 0.125 and sample 75 is out[50] * 0.5 + 0.5 = 0.875.
        for (int m = 0; m < 50; ++m)
            inOut[m] = in[2 * m] * 0.5f;
        for (int m = 50; m < 100; ++m)
            inOut[m] = out[2 * (m - 50)] * 0.5f + 0.5f;
        inOut[100] = 1.0f;
    }
    return tables;
}

const std::array<EaseInfor, GetEase::kTableCount>& GetEase::EaseInfos() {
    static const std::array<EaseInfor, kTableCount> tables = Instantiation();
    return tables;
}

const EaseInfor& GetEase::Table(int easeType) {
    const auto& tables = EaseInfos();
    return easeType >= 0 && easeType < kTableCount ? tables[easeType]
                                                   : tables[static_cast<int>(EaseType::Liner)];
}

float GetEase::GetEaseWithProgress(float progress, int easeType) {
    const auto& samples = Table(easeType).progress;
    float p = progress * 100.0f;
    // Truncation toward zero sends (-1, 0) to sample 0; NaN fails both tests and reads sample 0.
    if (!(p > -1.0f))
        return samples[0];
    if (p >= static_cast<float>(kLastSample))
        return samples[kLastSample];
    // Here p is below 100, so i is at most 99 and i + 1 stays inside the table.
    int i = static_cast<int>(p);
    return samples[i] + (p - static_cast<float>(i)) * (samples[i + 1] - samples[i]);
}

float GetEase::GetEaseWithIndex(int index, int easeType) {
    const auto& samples = Table(easeType).progress;
    if (index < 1)
        return samples[0];
    if (index >= kLastSample)
        return samples[kLastSample];
    return samples[index];
}

}  // namespace InLevel

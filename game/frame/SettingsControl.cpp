#include "game/frame/SettingsControl.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Statics.h"
#include "game/frame/SaveManagement.h"

namespace {

engine::StaticReset resetSettings([] {
    SettingsControl::speed = SettingsControl::kDefaultSpeed;
    SettingsControl::hitFXVolume = SettingsControl::kDefaultHitFXVolume;
    SettingsControl::offset = SettingsControl::kDefaultOffset;
});

constexpr double kIntMin = std::numeric_limits<int>::min();
constexpr double kIntMax = std::numeric_limits<int>::max();

int RoundHalfToEven(float value) {
    if (std::isnan(value))
        return 0;
    double v = value;
    double floor = std::floor(v);
    double rest = v - floor;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0.0))
        floor += 1.0;
    if (floor <= kIntMin)
        return std::numeric_limits<int>::min();
    if (floor >= kIntMax)
        return std::numeric_limits<int>::max();
    return static_cast<int>(floor);
}

}  // namespace

void SettingsControl::LoadSettings() {
    speed = SaveManagement::LoadFloat(kSpeedKey, kDefaultSpeed);
    hitFXVolume = SaveManagement::LoadFloat(kHitFXVolumeKey, kDefaultHitFXVolume);
    offset = SaveManagement::LoadFloat(kOffsetKey, kDefaultOffset);
}

void SettingsControl::Save() {
    SaveManagement::SaveFloat(kSpeedKey, speed);
    SaveManagement::SaveFloat(kHitFXVolumeKey, hitFXVolume);
    SaveManagement::SaveFloat(kOffsetKey, offset);
}

float SettingsControl::MappedSpeed() {
    return (speed - 1.0f) / 9.0f * 7.0f + 6.0f;
}

float SettingsControl::OffsetInMillisecond() {
    return static_cast<float>(OffsetMapper(RoundHalfToEven(offset)));
}

int SettingsControl::OffsetMapper(int value) {
    std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    std::int64_t mapped = magnitude;
    if (magnitude > 150) {
        mapped = 5 * magnitude - 550;
    } else if (magnitude > 100) {
        mapped = 2 * magnitude - 100;
    }
    if (value < 0)
        mapped = -mapped;
    if (mapped > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (mapped < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(mapped);
}

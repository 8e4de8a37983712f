#include "game/level/TempoMap.h"

#include <cstddef>

namespace InLevel {
namespace {

double Seconds(const KeyPoint& key) {
    return key.floorPosition;
}
double Beats(const KeyPoint& key) {
    return key.time;
}

// The key in force at `at` on the axis `from`: the last one starting at or before it, else the first.
template <typename Axis>
std::size_t KeyAt(const std::vector<KeyPoint>& keys, double at, Axis from) {
    std::size_t i = 0;
    while (i < keys.size() && !(at < from(keys[i])))
        ++i;
    return i <= 1 ? 0 : i - 1;
}

double ToBeats(const KeyPoint& key, double seconds, double bpm) {
    return (seconds - key.floorPosition) * key.value * bpm / 60.0 + key.time;
}
double ToSeconds(const KeyPoint& key, double beats, double bpm) {
    return (beats - key.time) / key.value / bpm * 60.0 + key.floorPosition;
}

// Both ends of a range: the start's key as for a point, the end's key found onwards from it, so an
// end before the start keeps the start's key.
template <typename Axis, typename Convert>
double Range(const std::vector<KeyPoint>& keys, double s, double e, double bpm, Axis from, Convert convert) {
    std::size_t m = KeyAt(keys, s, from) + 1;
    const double start = convert(keys[m - 1], s, bpm);
    while (m < keys.size() && e >= from(keys[m]))
        ++m;
    return convert(keys[m - 1], e, bpm) - start;
}

}  // namespace

float TempoMap::RealTimeToChartTime(double seconds) const {
    if (keys_.empty())
        return static_cast<float>(bpm_ * seconds / 60.0);
    return static_cast<float>(ToBeats(keys_[KeyAt(keys_, seconds, Seconds)], seconds, bpm_));
}

float TempoMap::ChartTimeToRealTime(double beats) const {
    if (keys_.empty())
        return static_cast<float>(beats * 60.0 / bpm_);
    return static_cast<float>(ToSeconds(keys_[KeyAt(keys_, beats, Beats)], beats, bpm_));
}

float TempoMap::RealTimeRangeToChartTime(double startTime, double endTime) const {
    if (keys_.empty())
        return static_cast<float>((endTime - startTime) * bpm_ / 60.0);
    return static_cast<float>(Range(keys_, startTime, endTime, bpm_, Seconds, ToBeats));
}

float TempoMap::ChartTimeRangeToRealTime(double startTime, double endTime) const {
    if (keys_.empty())
        return static_cast<float>((endTime - startTime) * 60.0 / bpm_);
    return static_cast<float>(Range(keys_, startTime, endTime, bpm_, Beats, ToSeconds));
}

}  // namespace InLevel

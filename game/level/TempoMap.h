#pragma once

#include <vector>

#include "game/level/chart/Chart.h"

namespace InLevel {

// Beats <-> seconds through a chart's tempo map: each key starts at its beat `time` and real time
// `floorPosition` (seconds) with the tempo bpm × `value`; before the first key its tempo runs
// backwards, and an empty map is the base tempo throughout. Arithmetic in double, results in float.
class TempoMap {
public:
    TempoMap(const std::vector<KeyPoint>& keys, float bpm) : keys_(keys), bpm_(bpm) {}

    float RealTimeToChartTime(double seconds) const;
    float ChartTimeToRealTime(double beats) const;
    // Beats elapsed from startTime to endTime seconds; for endTime < startTime both ends use the
    // start's key.
    float RealTimeRangeToChartTime(double startTime, double endTime) const;
    // Seconds elapsed from startTime to endTime beats, as above.
    float ChartTimeRangeToRealTime(double startTime, double endTime) const;

private:
    const std::vector<KeyPoint>& keys_;
    double bpm_;
};

}  // namespace InLevel

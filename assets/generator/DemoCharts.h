#pragma once

#include "SongPlan.h"
#include "TempoMap.h"

#include <string>
#include <vector>

namespace contentgen {

// One chart of a demo song in the game's chart format, with what the catalogue says of it.
struct DemoChart {
    std::string id;  // also its content key: song id + "." + class
    std::string difficultyClass;
    double difficulty = 0;
    std::string designer;
    std::string json;
};

std::string ChartId(const std::string& songId, const std::string& difficultyClass);

// Writes one chart per difficulty class of the plan. Notes fall on whole and half beats of the song's
// own tempo map and follow its sections: sparse where the drums rest, denser where they play, drags on
// the off-beats of the choruses, a hold at the start of each section, and the first chorus as the
// challenge time. Every chart starts its canvas and its tempo map at beat 0, as the audio does.
std::vector<DemoChart> MakeCharts(const SongPlan& plan, const TempoMap& tempo);

}  // namespace contentgen

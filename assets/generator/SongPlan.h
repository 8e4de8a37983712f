#pragma once

#include "Illustrations.h"
#include "TempoMap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

enum class DrumStyle { FourOnTheFloor, Backbeat, HalfTime };

// Which parts play in a run of bars.
struct Section {
    int bars = 4;
    DrumStyle drums = DrumStyle::FourOnTheFloor;
    bool kick = false;
    bool snare = false;
    bool hats = false;
    bool busyHats = false;  // sixteenths in place of eighths
    bool bass = false;
    bool pad = false;
    bool lead = false;
    bool bell = false;
    bool fill = false;    // a snare run in the section's last beat
    bool ending = false;  // one held tonic chord
};

// The recipe of one demo song; everything else about it is derived.
struct SongPlan {
    std::string id;
    std::string title;
    std::string artist;
    std::vector<TempoSegment> tempo;
    int rootMidi = 60;
    bool minor = false;
    std::vector<int> progression;  // scale degree of each bar's chord, repeating
    std::vector<Section> sections;
    std::uint64_t seed = 1;
    ArtStyle art = ArtStyle::AuroraNight;
    // One chart per difficulty class, in difficulty order.
    std::vector<std::string> chartClasses{"EZ", "HD"};
};

// The songs of the demo pack, in catalogue order.
std::vector<SongPlan> DemoSongs();

}  // namespace contentgen

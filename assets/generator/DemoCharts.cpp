/*
 * Makes playable charts for a song plan, one for each difficulty class it lists, and returns them
 * as JSON text. The class picks a tier, each section's flags pick a mood, and the two together
 * decide which half-beat positions get a note. Notes are dealt out over the tier's lines, and each
 * time is paired with a floor position, the scroll distance reached at that beat. Times are held
 * in beats, and the tempo map turns them into seconds for the floor positions.
 */
#include "DemoCharts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace contentgen {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kBeatsPerBar = 4;
constexpr int kLinePointEveryBeats = 8;
constexpr double kSway = 0.04;
constexpr int kEaseInOutSine = 3;
constexpr int kTap = 0, kDrag = 1, kHold = 2;
constexpr double kChorusFloorSpeed = 1.25;

enum class Tier { Easy, Hard, Insane };

struct TierInfo {
    Tier tier;
    double difficulty;
    // Resting x position of each line; the number of entries is also the number of lines, and
    // PlaceNotes needs at least two.
    std::vector<double> lineX;
    double holdBeats;
};

// Any class other than EZ and HD gets the hardest tier.
TierInfo TierOf(const std::string& difficultyClass) {
    if (difficultyClass == "EZ")
        return {Tier::Easy, 3, {-0.2, 0.2}, 2};
    if (difficultyClass == "HD")
        return {Tier::Hard, 8, {-0.3, 0, 0.3}, 2};
    return {Tier::Insane, 12, {-0.3, 0, 0.3}, 1};
}

enum class Mood { Quiet, Groove, Chorus, Ending };

// The order of the tests matters: an ending stays an ending even with a lead, and a lead makes a
// chorus with or without a kick.
Mood MoodOf(const Section& section) {
    if (section.ending)
        return Mood::Ending;
    if (section.lead)
        return Mood::Chorus;
    return section.kick ? Mood::Groove : Mood::Quiet;
}

// A canvas's floor position runs at its speed key's floor speed from that key's beat on; each key
// carries the floor position reached at its beat, as the chart format requires.
struct SpeedKey {
    double beat, speed, floor;
};

class Floor {
public:
    Floor(const TempoMap& tempo, const SongPlan& plan) : tempo_(tempo) {
        int bar = 0;
        for (const Section& section : plan.sections) {
            const double beat = bar * kBeatsPerBar;
            const double speed = MoodOf(section) == Mood::Chorus ? kChorusFloorSpeed : 1.0;
            // Adds a key only where the speed changes. At is evaluated before the new key exists,
            // so the new key starts at the floor position the old speed had reached and the scroll
            // does not jump.
            if (keys_.empty() || keys_.back().speed != speed)
                keys_.push_back({beat, speed, keys_.empty() ? 0.0 : At(beat)});
            bar += section.bars;
        }
    }

    // Measures from the last key at or before the beat; the plan needs at least one section, or
    // there is no key to start from. If a chorus begins at 16 s with floor 16, then 4 s later the
    // floor is 16 + 4 * 1.25 = 21.
    double At(double beat) const {
        const SpeedKey* key = &keys_.front();
        for (const SpeedKey& k : keys_) {
            if (k.beat <= beat)
                key = &k;
        }
        return key->floor + (tempo_.SecondsAt(beat) - tempo_.SecondsAt(key->beat)) * key->speed;
    }

    const std::vector<SpeedKey>& Keys() const { return keys_; }

private:
    const TempoMap& tempo_;
    std::vector<SpeedKey> keys_;
};

// The JSON library reads a braced list of pairs that each begin with a string as an object. Lists
// meant as arrays are therefore wrapped in Json::array throughout.
Json Colour(int r, int g, int b, int a) {
    return {{"r", r}, {"g", g}, {"b", b}, {"a", a}};
}

Json Key(double time, double value, int easeType, double floorPosition) {
    return {{"time", time}, {"value", value}, {"easeType", easeType}, {"floorPosition", floorPosition}};
}

Json Theme(Json background, Json notes, Json interface) {
    return {{"colorsList", Json::array({std::move(background), std::move(notes), std::move(interface)})}};
}

struct PlacedNote {
    int type;
    // In beats, like endTime; seconds come in only through the floor position.
    double time;
    double endTime;  // holds only
};

// Which notes a tier puts at a half-beat position of a section; none is -1.
int NoteKindAt(Tier tier, Mood mood, double beat) {
    const bool onBeat = std::floor(beat) == beat;
    const int beatInBar = static_cast<int>(std::floor(beat)) % kBeatsPerBar;
    const bool evenBar = static_cast<int>(std::floor(beat / kBeatsPerBar)) % 2 == 0;
    // Gives a tap on every n-th whole beat and nothing on half beats. Beats count from the start
    // of the song, which agrees with the bar because sections start on whole bars.
    const auto every = [&](int beats) { return onBeat && static_cast<int>(beat) % beats == 0 ? kTap : -1; };
    switch (mood) {
        case Mood::Quiet:
            return every(tier == Tier::Easy ? 4 : tier == Tier::Hard ? 2 : 1);
        case Mood::Groove:
            return every(tier == Tier::Easy ? 2 : 1);
        case Mood::Chorus:
            // Taps on beats 0 and 2 of the bar and a drag on beat 3. The other tiers fill every
            // whole beat and differ only in the half beats.
            if (tier == Tier::Easy)
                return beatInBar == 3 && onBeat ? kDrag : every(2);
            if (onBeat)
                return kTap;
            // Half beats are drags in even bars, counted from 0 at the start of the song. In odd
            // bars the hardest tier taps them and the middle one rests.
            if (evenBar)
                return kDrag;
            return tier == Tier::Insane ? kTap : -1;
        case Mood::Ending:
            return -1;
    }
    return -1;
}

std::vector<std::vector<PlacedNote>> PlaceNotes(const SongPlan& plan, const TierInfo& tier) {
    const std::size_t lineCount = tier.lineX.size();
    std::vector<std::vector<PlacedNote>> lines(lineCount);
    std::size_t next = 0;
    double holdEnd = -1;  // line 0 carries the holds; other notes keep off it meanwhile
    auto add = [&](int type, double time) {
        std::size_t line = next % lineCount;
        if (time <= holdEnd && line == 0)
            line = (++next) % lineCount;
        ++next;
        lines[line].push_back({type, time, 0});
    };

    int bar = 0;
    for (std::size_t s = 0; s < plan.sections.size(); ++s) {
        const Section& section = plan.sections[s];
        const double start = bar * kBeatsPerBar;
        const double end = (bar + section.bars) * kBeatsPerBar;
        bar += section.bars;
        const Mood mood = MoodOf(section);
        // An ending gets a single tap on its first beat, where the song's final chord falls.
        if (mood == Mood::Ending) {
            add(kTap, start);
            continue;
        }
        // Matters only for the first section, whose notes start at beat 4 so that the player has a
        // bar to get ready.
        double from = std::max(start, static_cast<double>(kBeatsPerBar));  // the first bar is the lead-in
        if (s > 0) {
            lines[0].push_back({kHold, start, start + tier.holdBeats});
            holdEnd = start + tier.holdBeats;
            next = 1;
            from = start + 0.5;
        }
        for (double beat = from; beat < end; beat += 0.5) {
            const int kind = NoteKindAt(tier.tier, mood, beat);
            if (kind >= 0)
                add(kind, beat);
        }
    }
    for (auto& notes : lines)
        std::stable_sort(notes.begin(), notes.end(),
                         [](const PlacedNote& a, const PlacedNote& b) { return a.time < b.time; });
    return lines;
}

Json MakeChartJson(const SongPlan& plan, const TempoMap& tempo, const TierInfo& tier) {
    int bars = 0;
    for (const Section& section : plan.sections)
        bars += section.bars;
    const double lastBeat = bars * kBeatsPerBar;
    const Floor floor(tempo, plan);

    Json bpmShifts = Json::array();
    // Tempo changes are written as ratios to the first tempo, so a step from 120 to 150 is stored
    // as 1.25. The map must have at least one segment.
    const double baseBpm = tempo.Segments().front().bpm;
    for (std::size_t i = 0; i < tempo.Segments().size(); ++i) {
        const TempoSegment& segment = tempo.Segments()[i];
        bpmShifts.push_back(Key(segment.beat, segment.bpm / baseBpm, 0, tempo.SegmentStart(i)));
    }

    Json speedKeys = Json::array();
    for (const SpeedKey& key : floor.Keys())
        speedKeys.push_back(Key(key.beat, key.speed, 0, key.floor));

    Json lines = Json::array();
    const auto placed = PlaceNotes(plan, tier);
    for (std::size_t l = 0; l < tier.lineX.size(); ++l) {
        Json points = Json::array();
        for (double beat = 0;; beat += kLinePointEveryBeats) {
            // Pulls the last point back to the end of the song, so the line reaches it even when
            // the length is not a multiple of 8. Five bars give points at 0, 8, 16 and 20.
            beat = std::min(beat, lastBeat);
            // Neighbouring points lean to opposite sides: a line at 0.3 goes from 0.26 to 0.34 and
            // back.
            const double sway = static_cast<int>(beat / kLinePointEveryBeats) % 2 == 0 ? -kSway : kSway;
            points.push_back({{"time", beat},
                              {"xPosition", tier.lineX[l] + sway},
                              {"color", Colour(255, 255, 255, 255)},
                              {"easeType", kEaseInOutSine},
                              {"canvasIndex", 0},
                              {"floorPosition", floor.At(beat)}});
            if (beat >= lastBeat)
                break;
        }
        Json notes = Json::array();
        for (const PlacedNote& note : placed[l]) {
            Json item = {{"type", note.type}, {"time", note.time}, {"floorPosition", floor.At(note.time)}};
            // A hold also stores where it ends, in beats and as a floor position, since the speed
            // may change while it is held.
            if (note.type == kHold)
                item["otherInformations"] = Json::array({note.endTime, 0, floor.At(note.endTime)});
            notes.push_back(std::move(item));
        }
        lines.push_back({{"linePoints", std::move(points)},
                         {"notes", std::move(notes)},
                         {"judgeRingColor", Json::array({{{"startColor", Colour(255, 255, 255, 255)},
                                                          {"endColor", Colour(255, 255, 255, 255)},
                                                          {"time", 0}}})},
                         {"lineColor", Json::array({{{"startColor", Colour(255, 255, 255, 0)},
                                                     {"endColor", Colour(255, 255, 255, 0)},
                                                     {"time", 0}}})}});
    }

    // The first chorus is the challenge time.
    Json challengeTimes = Json::array();
    // Counts bars up to the first chorus and stops there, so the list has one entry, or none when
    // no section is a chorus. Eight bars before it give a start of 32 beats.
    int bar = 0;
    for (const Section& section : plan.sections) {
        if (MoodOf(section) == Mood::Chorus) {
            challengeTimes.push_back({{"checkPoint", 0},
                                      {"start", bar * kBeatsPerBar},
                                      {"end", (bar + section.bars) * kBeatsPerBar},
                                      {"transTime", 0.5}});
            break;
        }
        bar += section.bars;
    }

    return {{"fileVersion", 1},
            {"songsName", plan.title},
            {"themes",
             Json::array(
                 {Theme(Colour(18, 20, 40, 255), Colour(0, 192, 255, 255), Colour(0, 192, 255, 255)),
                  Theme(Colour(250, 246, 236, 255), Colour(255, 128, 48, 255), Colour(255, 128, 48, 255))})},
            {"challengeTimes", std::move(challengeTimes)},
            {"bPM", baseBpm},
            {"bpmShifts", std::move(bpmShifts)},
            {"offset", 0},
            {"lines", std::move(lines)},
            {"canvasMoves", Json::array({{{"index", 0},
                                          {"xPositionKeyPoints", Json::array({Key(0, 0, 0, 0)})},
                                          {"speedKeyPoints", std::move(speedKeys)}}})},
            {"cameraMove",
             {{"scaleKeyPoints", Json::array({Key(0, 1, 0, 0)})},
              {"xPositionKeyPoints", Json::array({Key(0, 0, 0, 0)})}}}};
}

}  // namespace

std::string ChartId(const std::string& songId, const std::string& difficultyClass) {
    return songId + "." + difficultyClass;
}

// Charts come out in the order of the plan's classes, and a class listed twice gives two charts
// with the same id.
std::vector<DemoChart> MakeCharts(const SongPlan& plan, const TempoMap& tempo) {
    std::vector<DemoChart> charts;
    for (const std::string& difficultyClass : plan.chartClasses) {
        const TierInfo tier = TierOf(difficultyClass);
        // The ordered JSON type keeps keys in the order they were added, so the same plan and
        // tempo give the same text.
        charts.push_back({ChartId(plan.id, difficultyClass), difficultyClass, tier.difficulty, "示範譜面組",
                          MakeChartJson(plan, tempo, tier).dump(1) + "\n"});
    }
    return charts;
}

}  // namespace contentgen

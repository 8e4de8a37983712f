/*
 * Builds the fixed catalogue of demo songs as plain data, with no audio work done here. Small
 * helpers stack up a section's parts: Bars starts with none, Groove and Intro switch some on,
 * Chorus adds to Groove, and With applies a last change in place. DemoSongs strings these sections
 * into one recipe per song.
 */
#include "SongPlan.h"

namespace contentgen {
namespace {

// All part flags keep their default of false, so a section made from this alone has only a length
// and a drum style until flags are set.
Section Bars(int bars, DrumStyle drums) {
    Section section;
    section.bars = bars;
    section.drums = drums;
    return section;
}

Section Intro(int bars) {
    Section s = Bars(bars, DrumStyle::FourOnTheFloor);
    s.pad = s.hats = true;
    return s;
}

Section Groove(int bars, DrumStyle drums) {
    Section s = Bars(bars, drums);
    s.kick = s.snare = s.hats = s.bass = s.pad = true;
    return s;
}

Section Chorus(int bars, DrumStyle drums) {
    Section s = Groove(bars, drums);
    s.lead = s.busyHats = true;
    return s;
}

// Leaves the part flags off and sets only ending, so the two bars are marked for the held chord.
Section Ending() {
    Section s = Bars(2, DrumStyle::FourOnTheFloor);
    s.ending = true;
    return s;
}

// Takes the section by value and returns the changed copy, which lets a variation be written as an
// expression inside the initializer lists below.
template <typename Change>
Section With(Section s, Change change) {
    change(s);
    return s;
}

}  // namespace

// The initializers are positional and must follow SongPlan's member order. Progression degrees
// count from zero, so {0, 4, 5, 3} is I-V-vi-IV. A song that leaves out the last member gets the
// default chart classes. Tempo changes are given in beats and have to be kept in step with the
// sections by hand: in the second song beat 64 is bar 16 in four-beat bars, where its first three
// sections (4 + 8 + 4 bars) end.
std::vector<SongPlan> DemoSongs() {
    std::vector<SongPlan> songs;

    // Bright four-on-the-floor in C major, I-V-vi-IV.
    songs.push_back(SongPlan{
        "demo.aurora",
        "極光序曲",
        "北境合成社",
        {{0, 124}},
        60,
        false,
        {0, 4, 5, 3},
        {
            Intro(4),
            With(Groove(8, DrumStyle::FourOnTheFloor), [](Section& s) { s.snare = false; }),
            With(Groove(4, DrumStyle::FourOnTheFloor), [](Section& s) { s.bell = s.fill = true; }),
            With(Chorus(8, DrumStyle::FourOnTheFloor), [](Section& s) { s.fill = true; }),
            With(Bars(4, DrumStyle::FourOnTheFloor), [](Section& s) { s.pad = s.bell = s.hats = true; }),
            With(Groove(8, DrumStyle::FourOnTheFloor), [](Section& s) { s.lead = s.fill = true; }),
            With(Chorus(8, DrumStyle::FourOnTheFloor), [](Section& s) { s.bell = true; }),
            Ending(),
        },
        0xA0A0'0001,
        ArtStyle::AuroraNight,
        {"EZ", "HD", "IN"},
    });

    // D minor: a half-time opening at 100 BPM, then the tempo jumps to 140 for the rest.
    songs.push_back(SongPlan{
        "demo.tidal",
        "潮汐之間",
        "藍灣節拍",
        {{0, 100}, {64, 140}},
        62,
        true,
        {0, 5, 2, 6},
        {
            With(Intro(4), [](Section& s) { s.bell = true; }),
            With(Groove(8, DrumStyle::HalfTime), [](Section& s) { s.bell = true; }),
            With(Groove(4, DrumStyle::HalfTime), [](Section& s) { s.busyHats = s.fill = true; }),
            Chorus(8, DrumStyle::FourOnTheFloor),
            With(Groove(8, DrumStyle::Backbeat), [](Section& s) { s.bell = s.lead = s.fill = true; }),
            With(Chorus(8, DrumStyle::FourOnTheFloor), [](Section& s) { s.bell = true; }),
            Ending(),
        },
        0xA0A0'0002,
        ArtStyle::SunsetTide,
    });

    // A minor backbeat with a bell arpeggio, i-iv-VI-VII.
    songs.push_back(SongPlan{
        "demo.ember",
        "餘燼街燈",
        "夜行電子",
        {{0, 108}},
        57,
        true,
        {0, 3, 5, 6},
        {
            With(Bars(4, DrumStyle::Backbeat), [](Section& s) { s.pad = s.bell = true; }),
            With(Groove(8, DrumStyle::Backbeat), [](Section& s) { s.bell = s.fill = true; }),
            With(Chorus(8, DrumStyle::Backbeat), [](Section& s) { s.fill = true; }),
            With(Bars(4, DrumStyle::Backbeat), [](Section& s) { s.pad = s.bell = s.hats = true; }),
            With(Chorus(8, DrumStyle::Backbeat), [](Section& s) { s.bell = true; }),
            Ending(),
        },
        0xA0A0'0003,
        ArtStyle::EmberCity,
    });
    return songs;
}

}  // namespace contentgen

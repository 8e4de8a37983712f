/*
 * Composes a song from a plan: a list of timed notes, the audio length and a preview window. The
 * arranger walks the sections in order and writes drums, bass, pads and bells bar by bar, then
 * lays a melody over sections with a lead, and finally sorts everything by beat. Harmony is
 * handled as scale degrees counted from zero and becomes MIDI numbers only when a note is added.
 * One seeded random stream feeds both the melodic cells and the small changes in loudness, so
 * adding, dropping or reordering a draw changes what follows it.
 */
#include "Composer.h"

#include "Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace contentgen {
namespace {

constexpr double kBeatsPerBar = 4;
constexpr double kTailSeconds = 2.5;
constexpr double kPreviewSeconds = 15;

// Semitones above the root for the seven scale degrees, 0 being the root itself.
constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};

// Rounds down where plain division rounds towards zero, so degrees below the root land in the
// octave beneath: with b = 7, -1 gives -1 and -8 gives -2. The divisor must be positive.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

class Key {
public:
    Key(int root, bool minor) : root_(root), scale_(minor ? kMinor : kMajor) {}
    // Each 7 degrees add an octave, and the double remainder keeps the index within 0 to 6 for
    // negative degrees. In major, degree 8 is root + 14, and degree -1 is root - 12 + 11, one
    // semitone below the root.
    int Midi(int degree) const { return root_ + 12 * FloorDiv(degree, 7) + scale_[((degree % 7) + 7) % 7]; }

private:
    int root_;
    std::array<int, 7> scale_;
};

// Shifts by whole octaves, so the pitch keeps its name: 74 fitted into 55 to 71 becomes 62. The
// range must span at least 12 notes, or the second loop could push the result back above high.
int IntoRange(int midi, int low, int high) {
    while (midi > high)
        midi -= 12;
    while (midi < low)
        midi += 12;
    return midi;
}

// A two-bar melodic cell: rhythm plus contour, realised against whatever chords it lands on.
struct MotifNote {
    // Beats from the start of the cell; MakeMotif goes no higher than 6 of the 8.
    double offset;
    double length;
    bool strong;  // on the beat: moves between chord tones; otherwise between scale steps
    // Signed count of chord tones or scale steps from the previous melody note.
    int move;
};
using Motif = std::vector<MotifNote>;

// Rolls a rhythm for each of the first six beats: one long note, two even halves, a long and a
// short note, or a rest followed by an off-beat note. The closing note starts on beat 6 and lasts
// 1.5, which leaves half a beat of air before the next cell.
Motif MakeMotif(Random& random) {
    Motif motif;
    // Repeated entries give moves of one chord tone more weight. The weak table has no zero, so an
    // off-beat note moves away from the one before it.
    constexpr std::array<int, 7> kStrongMoves{-1, 0, 1, 1, -1, 2, -2};
    constexpr std::array<int, 6> kWeakMoves{-1, 1, -2, 2, -1, 1};
    // The first note of a cell does not move, so it takes the chord tone nearest to where the
    // melody already is.
    auto strongMove = [&] { return motif.empty() ? 0 : kStrongMoves[random.Below(7)]; };
    for (int beat = 0; beat < 6; ++beat) {
        const double b = beat;
        const double roll = random.Unit();
        if (roll < 0.35) {
            motif.push_back({b, 1, true, strongMove()});
        } else if (roll < 0.7) {
            motif.push_back({b, 0.5, true, strongMove()});
            motif.push_back({b + 0.5, 0.5, false, kWeakMoves[random.Below(6)]});
        } else if (roll < 0.85) {
            motif.push_back({b, 0.75, true, strongMove()});
            motif.push_back({b + 0.75, 0.25, false, kWeakMoves[random.Below(6)]});
        } else if (!motif.empty()) {
            motif.push_back({b + 0.5, 0.5, false, kWeakMoves[random.Below(6)]});
        }
    }
    motif.push_back({6, 1.5, true, strongMove()});
    return motif;
}

class Arranger {
public:
    // Both cells are drawn before any bar is arranged, so their shape depends on the seed alone
    // and not on the sections.
    explicit Arranger(const SongPlan& plan)
        : plan_(plan), key_(plan.rootMidi, plan.minor), random_(plan.seed) {
        motifA_ = MakeMotif(random_);
        motifB_ = MakeMotif(random_);
    }

    std::vector<Note> Arrange() {
        int bar = 0;
        bool previousFill = false, previousLead = false;
        for (const Section& section : plan_.sections) {
            const double start = bar * kBeatsPerBar;
            if (section.ending) {
                Ending(start, previousLead);
            } else {
                // A fill leads into the next section, whose first beat answers it with an open
                // hat.
                if (previousFill && section.hats)
                    Add(start, 0.5, Voice::OpenHat, 0, 0.8f);
                for (int i = 0; i < section.bars; ++i) {
                    const bool lastBar = i == section.bars - 1;
                    // Only the last bar of a section can carry the fill: a 4-bar section starting
                    // at bar 8 has it in bar 11.
                    Bar(section, bar + i, lastBar && section.fill);
                }
                if (section.lead)
                    Melody(section, bar);
            }
            previousFill = section.fill;
            previousLead = section.lead;
            bar += section.bars;
        }
        // Notes arrive voice by voice, and the melody only after all bars of its section, so they
        // are out of order here. The stable sort keeps notes on the same beat in the order they
        // were added.
        std::stable_sort(notes_.begin(), notes_.end(),
                         [](const Note& a, const Note& b) { return a.beat < b.beat; });
        return notes_;
    }

private:
    // Counts bars from the start of the song, so the progression runs on across sections instead
    // of restarting. It must not be empty, because its size is the divisor.
    int ChordAt(int bar) const {
        return plan_.progression[static_cast<std::size_t>(bar) % plan_.progression.size()];
    }

    void Add(double beat, double beats, Voice voice, int midi, float velocity) {
        notes_.push_back(Note{beat, beats, voice, midi, velocity});
    }

    // Only ever softens, by up to a tenth, so the value passed in is the loudest the note can be.
    float Humanise(float velocity) { return static_cast<float>(velocity * random_.Range(0.9, 1.0)); }

    void Bar(const Section& s, int bar, bool fill) {
        const double b0 = bar * kBeatsPerBar;
        const int chord = ChordAt(bar);
        Drums(s, b0, fill);
        if (s.bass)
            Bass(s.drums, b0, chord);
        if (s.pad) {
            // Stacks two thirds on the chord degree and folds each note into one narrow band, so
            // neighbouring chords stay close together. In major with root 60, chord 4 gives 67, 71
            // and 74, and the last is folded to 62.
            for (int tone : {0, 2, 4})
                Add(b0, kBeatsPerBar, Voice::Pad, IntoRange(key_.Midi(chord + tone), 55, 71), 1);
        }
        if (s.bell)
            Bell(b0, chord, s.lead);
    }

    void Drums(const Section& s, double b0, bool fill) {
        std::vector<double> kicks, snares;
        switch (s.drums) {
            case DrumStyle::FourOnTheFloor:
                kicks = {0, 1, 2, 3};
                snares = {1, 3};
                break;
            case DrumStyle::Backbeat:
                kicks = {0, 2, 2.5};
                snares = {1, 3};
                break;
            case DrumStyle::HalfTime:
                kicks = {0, 2.5};
                snares = {2};
                break;
        }
        if (s.kick) {
            for (double k : kicks)
                Add(b0 + k, 0.5, Voice::Kick, 0, Humanise(k == 0 ? 1.0f : 0.92f));
        }
        if (s.snare) {
            for (double sn : snares) {
                // In a fill bar the roll below takes over the last beat, so the regular snare on
                // beat 3 is left out.
                if (!(fill && sn >= 3))
                    Add(b0 + sn, 0.5, Voice::Snare, 0, Humanise(0.9f));
            }
        }
        if (fill) {
            constexpr std::array<float, 4> kRise{0.45f, 0.6f, 0.75f, 0.95f};
            // Four quarter-beat hits on beats 3 to 3.75, without Humanise so that the rise stays
            // even.
            for (int i = 0; i < 4; ++i)
                Add(b0 + 3 + 0.25 * i, 0.25, Voice::Snare, 0, kRise[static_cast<std::size_t>(i)]);
        }
        if (s.hats) {
            const double step = s.busyHats ? 0.25 : 0.5;
            for (double t = 0; t < kBeatsPerBar - 1e-9; t += step) {
                // Hats also clear the last beat for the roll.
                if (fill && t >= 3)
                    break;
                const double inBeat = t - std::floor(t);
                // Dance grooves push the off-beat hat; the others mark the beat itself.
                const bool offBeatAccent = s.drums == DrumStyle::FourOnTheFloor;
                const float accent = 0.85f, soft = offBeatAccent ? 0.45f : 0.5f;
                // Comparing fractions exactly works because steps of 0.25 and 0.5 have no rounding
                // error in binary. The in-between quarters of busy hats are quietest, at 0.3.
                const float velocity = inBeat == 0.5 ? (offBeatAccent ? accent : soft)
                                                     : (inBeat == 0 ? (offBeatAccent ? soft : accent) : 0.3f);
                Add(b0 + t, step, Voice::Hat, 0, Humanise(velocity));
            }
        }
    }

    void Bass(DrumStyle style, double b0, int chord) {
        const int root = IntoRange(key_.Midi(chord), 33, 45);
        // Adds the interval found in the key instead of folding the fifth on its own, so it always
        // lies above the root. In major it is 7 semitones on chord 0 but 6 on chord 6.
        const int fifth = root + (key_.Midi(chord + 4) - key_.Midi(chord));
        switch (style) {
            case DrumStyle::FourOnTheFloor:
                // Plays between the four kicks, so bass and kick do not strike together.
                for (double t : {0.5, 1.5, 2.5, 3.5})
                    Add(b0 + t, 0.42, Voice::Bass, root, t == 3.5 ? 0.8f : 0.95f);
                break;
            case DrumStyle::Backbeat:
                Add(b0, 1.4, Voice::Bass, root, 1);
                Add(b0 + 1.5, 0.45, Voice::Bass, root, 0.8f);
                Add(b0 + 2, 0.9, Voice::Bass, root, 0.95f);
                Add(b0 + 3, 0.45, Voice::Bass, fifth, 0.85f);
                Add(b0 + 3.5, 0.45, Voice::Bass, root + 12, 0.8f);
                break;
            case DrumStyle::HalfTime:
                Add(b0, 2.4, Voice::Bass, root, 1);
                Add(b0 + 2.5, 1.4, Voice::Bass, fifth, 0.85f);
                break;
        }
    }

    void Bell(double b0, int chord, bool underLead) {
        constexpr std::array<int, 8> kUpDown{0, 1, 2, 3, 2, 1, 0, 1};
        // Root, third, fifth and the root an octave up, as scale degrees.
        const std::array<int, 4> tones{chord, chord + 2, chord + 4, chord + 7};
        // Under a lead the bells play half as often and softer, leaving room for the melody: four
        // steps climb the chord once, where eight go up and back down.
        const double step = underLead ? 1.0 : 0.5;
        for (int i = 0; i * step < kBeatsPerBar; ++i) {
            const int tone =
                tones[static_cast<std::size_t>(kUpDown[static_cast<std::size_t>(i) % kUpDown.size()])];
            Add(b0 + i * step, step, Voice::Bell, IntoRange(key_.Midi(tone), 64, 86),
                Humanise(underLead ? 0.5f : 0.75f));
        }
    }

    // A chorus-like phrase: A A B A over eight bars, A B over four; the last note rests on the chord root.
    void Melody(const Section& s, int firstBar) {
        // Each entry covers two bars, so an odd last bar gets no melody. The pointers refer to the
        // arranger's own two cells, which stay as they are.
        std::vector<const Motif*> phrase;
        for (int i = 0; i < s.bars / 2; ++i)
            phrase.push_back((i % 4 == 2 || (s.bars == 4 && i == 1)) ? &motifB_ : &motifA_);
        // Starts on the fifth above the upper root. The degree then carries over from note to note
        // and from cell to cell, which keeps the line connected.
        int degree = 7 + 4;
        for (std::size_t p = 0; p < phrase.size(); ++p) {
            const int bar = firstBar + static_cast<int>(p) * 2;
            const bool last = p + 1 == phrase.size();
            for (std::size_t n = 0; n < phrase[p]->size(); ++n) {
                const MotifNote& m = (*phrase[p])[n];
                // A cell spans two bars, so notes at offset 4 or later follow the second bar's
                // chord.
                const int chord = ChordAt(bar + static_cast<int>(m.offset / kBeatsPerBar));
                const bool final = last && n + 1 == phrase[p]->size();
                degree = final ? NearestChordTone(degree, chord, 0, true) : Step(degree, chord, m);
                // Folds by octaves into 4 to 16, so a chord tone stays a chord tone: 18 becomes 11
                // and 3 becomes 10.
                while (degree > 16)
                    degree -= 7;
                while (degree < 4)
                    degree += 7;
                // The closing note starts at offset 6 and its 2 beats fill the cell exactly. Other
                // notes are shortened a little, so that repeated pitches stay separate.
                const double length = final ? 2.0 : m.length * 0.92;
                Add(bar * kBeatsPerBar + m.offset, length, Voice::Lead, key_.Midi(degree) + 12,
                    m.strong ? 0.9f : 0.72f);
            }
        }
    }

    int Step(int degree, int chord, const MotifNote& m) const {
        return m.strong ? NearestChordTone(degree, chord, m.move, false) : degree + m.move;
    }

    // Moves `steps` chord tones away from the chord tone nearest to `degree`; rootOnly snaps to the root.
    static int NearestChordTone(int degree, int chord, int steps, bool rootOnly) {
        // Candidates over five octaves, wider than the 4 to 16 the melody is folded into.
        std::vector<int> tones;
        for (int octave = -1; octave <= 3; ++octave) {
            for (int t : {0, 2, 4}) {
                if (!rootOnly || t == 0)
                    tones.push_back(chord + t + 7 * octave);
            }
        }
        std::sort(tones.begin(), tones.end());
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < tones.size(); ++i) {
            // The strict comparison settles a tie in favour of the lower tone: for chord 0, degree
            // 1 lies between 0 and 2 and takes 0.
            if (std::abs(tones[i] - degree) < std::abs(tones[nearest] - degree))
                nearest = i;
        }
        // Stops at the first or last candidate instead of stepping outside the list. For chord 0,
        // degree 11 with -1 step gives 9.
        const auto index =
            std::clamp<long>(static_cast<long>(nearest) + steps, 0, static_cast<long>(tones.size()) - 1);
        return tones[static_cast<std::size_t>(index)];
    }

    void Ending(double b0, bool withLead) {
        const int tonic = 0;
        Add(b0, 0.5, Voice::Kick, 0, 1);
        Add(b0, 0.5, Voice::OpenHat, 0, 0.7f);
        Add(b0, 6, Voice::Bass, IntoRange(key_.Midi(tonic), 33, 45), 0.9f);
        for (int tone : {0, 2, 4, 7})
            Add(b0, 7, Voice::Pad, IntoRange(key_.Midi(tonic + tone), 55, 74), 1);
        // Four rising bells half a beat apart on degrees 0, 2, 4 and 6, fading from 0.7 to 0.46
        // while they ring over one another.
        for (int i = 0; i < 4; ++i) {
            Add(b0 + 0.5 * i, 2, Voice::Bell, IntoRange(key_.Midi(tonic + 2 * i), 64, 88), 0.7f - 0.08f * i);
        }
        if (withLead)
            Add(b0, 3, Voice::Lead, key_.Midi(7) + 12, 0.85f);
    }

    // Refers to the caller's plan, which must outlive the arranger.
    const SongPlan& plan_;
    Key key_;
    Random random_;
    Motif motifA_, motifB_;
    std::vector<Note> notes_;
};

}  // namespace

ComposedSong Compose(const SongPlan& plan) {
    ComposedSong song{Arranger(plan).Arrange(), TempoMap(plan.tempo)};
    // The first section with a lead sets the preview; -1 means none has been found, and the
    // preview then starts with the song.
    int bars = 0, previewBar = -1;
    for (const Section& section : plan.sections) {
        if (section.lead && previewBar < 0)
            previewBar = bars;
        bars += section.bars;
    }
    const double seconds = song.tempo.SecondsAt(bars * kBeatsPerBar) + kTailSeconds;
    song.frames = static_cast<std::size_t>(std::llround(seconds * kSampleRate));
    // Taken back from the rounded frame count, so the preview limit matches the audio that will
    // really exist.
    const double length = static_cast<double>(song.frames) / kSampleRate;
    song.previewStart = song.tempo.SecondsAt(std::max(previewBar, 0) * kBeatsPerBar);
    // Ends at least one second before the audio does. With a lead at 8 s in a song of 18.5 s, 8 +
    // 15 = 23 is cut to 17.5.
    song.previewEnd = std::min(song.previewStart + kPreviewSeconds, length - 1);
    return song;
}

}  // namespace contentgen

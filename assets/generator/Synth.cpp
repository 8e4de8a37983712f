/*
 * Renders a list of notes to a finished stereo mix by pure calculation, sample by sample.
 * RenderSong converts each note's beats to a start frame and a held time, and a Render function
 * for its voice adds the sound to one of three buses: drums, music or lead. The lead then gets an
 * echo and joins the music bus, which is sent through the reverb and dipped after each kick, while
 * the drums stay dry. A final soft clip and gain set the level. The noise comes from one seeded
 * generator shared by the drum voices, so the order of the notes affects the result.
 */
#include "Synth.h"

#include "Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace contentgen {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Note 69 is 440 Hz and twelve semitones double the frequency, so 57 gives 220 Hz.
double MidiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Equal-power pan gains: -1 left, 0 centre, 1 right.
struct Pan {
    double left, right;
    // Maps -1..1 to an angle of 0..pi/2. The squares of the two gains add up to 1, so loudness
    // holds across the range; the centre gives about 0.707 on each side.
    explicit Pan(double position)
        : left(std::cos((position + 1) * std::numbers::pi / 4)),
          right(std::sin((position + 1) * std::numbers::pi / 4)) {}
};

struct Bus {
    std::vector<float> left, right;
    explicit Bus(std::size_t frames) : left(frames, 0.f), right(frames, 0.f) {}
    std::size_t Frames() const { return left.size(); }
    void Add(std::size_t frame, double value, const Pan& pan) {
        // Notes don't check the song's length themselves: a tail that rings past the last frame is
        // dropped here.
        if (frame >= left.size())
            return;
        left[frame] += static_cast<float>(value * pan.left);
        right[frame] += static_cast<float>(value * pan.right);
    }
};

// One period of a band-limited wave; sampled with linear interpolation.
class Wavetable {
public:
    static constexpr std::size_t kSize = 2048;
    // harmonics[0] is the level of the fundamental, harmonics[1] of the second harmonic, and so
    // on. At least one must be non-zero, because the table is divided by its peak to span -1 to 1.
    explicit Wavetable(const std::vector<double>& harmonics) {
        double peak = 0;
        for (std::size_t i = 0; i < kSize; ++i) {
            double value = 0;
            for (std::size_t h = 0; h < harmonics.size(); ++h) {
                value += harmonics[h] * std::sin(kTwoPi * static_cast<double>((h + 1) * i) / kSize);
            }
            table_[i] = static_cast<float>(value);
            peak = std::max(peak, std::abs(value));
        }
        for (auto& v : table_)
            v = static_cast<float>(v / peak);
    }
    // phase in cycles, any value.
    double At(double phase) const {
        // Subtracting the floor also wraps negative phases: -0.25 becomes 0.75, which is position
        // 1536.
        const double position = (phase - std::floor(phase)) * kSize;
        const auto index = static_cast<std::size_t>(position);
        const double fraction = position - static_cast<double>(index);
        // The modulo joins the table's end to its start, so index 2047 blends into 0. It also
        // covers a tiny negative phase whose wrapped value rounds up to 1.0 and gives index 2048.
        return table_[index % kSize] * (1 - fraction) + table_[(index + 1) % kSize] * fraction;
    }

private:
    std::array<float, kSize> table_{};
};

const Wavetable& SoftSaw() {
    static const Wavetable table([] {
        std::vector<double> h;
        // Sawtooth levels of 1/n with extra damping towards the top. Stopping at twelve keeps the
        // highest harmonic below half the sample rate for fundamentals up to about 1.8 kHz.
        for (int n = 1; n <= 12; ++n)
            h.push_back(1.0 / n * std::exp(-0.12 * n));
        return h;
    }());
    return table;
}

const Wavetable& WarmPad() {
    static const Wavetable table([] {
        std::vector<double> h;
        // Even harmonics are held to 0.45 of the curve, so the third (about 0.19) is stronger than
        // the second (about 0.16).
        for (int n = 1; n <= 10; ++n)
            h.push_back((n % 2 == 1 ? 1.0 : 0.45) / (n * std::sqrt(n)));
        return h;
    }());
    return table;
}

class OnePoleLowpass {
public:
    // Keeps the previous output as state, so each sound and each channel needs its own instance.
    // The coefficient is recomputed only when the cutoff changes; the initial -1 forces that on
    // the first call.
    double Process(double input, double cutoffHz) {
        if (cutoffHz != cutoff_) {
            cutoff_ = cutoffHz;
            coefficient_ = 1 - std::exp(-kTwoPi * cutoffHz / kSampleRate);
        }
        state_ += coefficient_ * (input - state_);
        return state_;
    }

private:
    double state_ = 0;
    double cutoff_ = -1;
    double coefficient_ = 0;
};

// Attack, decay to sustain, then release after `held` seconds.
double Adsr(double t, double held, double attack, double decay, double sustain, double release) {
    double level;
    if (t < attack) {
        level = t / attack;
    } else if (t < attack + decay) {
        level = 1 - (1 - sustain) * (t - attack) / decay;
    } else {
        level = sustain;
    }
    // The release scales whatever level the other stages give, so a note let go during its attack
    // or decay has no jump. With the bass settings and held = 0.1, t = 0.13 gives a decay level of
    // 0.79 times 0.5, about 0.4.
    if (t > held)
        level *= std::max(0.0, 1 - (t - held) / release);
    return level;
}

struct NoteSpan {
    std::size_t start;
    double held;  // seconds the note is held
};

// The length is fixed and span.held is ignored, as in the snare and hat.
void RenderKick(Bus& bus, NoteSpan span, float velocity, Random& random) {
    const std::size_t length = static_cast<std::size_t>(0.45 * kSampleRate);
    double phase = 0;
    OnePoleLowpass click;
    const Pan centre(0);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double hz = 47 + 105 * std::exp(-t * 30);
        // The pitch falls from 152 Hz towards 47 Hz, so the phase has to be summed step by step;
        // multiplying the current frequency by t would bend the pitch wrongly.
        phase += hz / kSampleRate;
        const double body = std::sin(kTwoPi * phase) * std::exp(-t * 7) * std::min(1.0, t / 0.0015);
        const double snap = click.Process(random.Range(-1, 1), 3000) * std::exp(-t * 350) * 0.5;
        bus.Add(span.start + i, std::tanh(1.6 * (body + snap)) * 0.95 * velocity, centre);
    }
}

void RenderSnare(Bus& bus, NoteSpan span, float velocity, Random& random) {
    const std::size_t length = static_cast<std::size_t>(0.3 * kSampleRate);
    OnePoleLowpass low, high;
    const Pan pan(-0.08);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double noise = random.Range(-1, 1);
        // Subtracting the 900 Hz low-pass from the 7000 Hz one leaves the band between them. Both
        // must be fed the same noise sample.
        const double band = low.Process(noise, 7000) - high.Process(noise, 900);
        const double body =
            (std::sin(kTwoPi * 188 * t) + 0.5 * std::sin(kTwoPi * 331 * t)) * std::exp(-t * 24);
        const double value = (band * 0.9 * std::exp(-t * 17) + body * 0.35) * std::min(1.0, t / 0.001);
        bus.Add(span.start + i, value * 0.55 * velocity, pan);
    }
}

void RenderHat(Bus& bus, NoteSpan span, float velocity, bool open, Random& random) {
    // Decay rate and length go together: a closed hat has faded to about 0.5 % when it is cut at
    // 0.08 s, an open one to about 3 % at 0.4 s.
    const double decay = open ? 9.0 : 65.0;
    const std::size_t length = static_cast<std::size_t>((open ? 0.4 : 0.08) * kSampleRate);
    OnePoleLowpass low;
    const Pan pan(0.3);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double noise = random.Range(-1, 1);
        // Input minus its low-passed copy is a simple high-pass, which leaves the hiss.
        const double bright = noise - low.Process(noise, 6500);
        bus.Add(span.start + i, bright * std::exp(-t * decay) * 0.22 * velocity, pan);
    }
}

void RenderBass(Bus& bus, NoteSpan span, int midi, float velocity) {
    const double hz = MidiToHz(midi);
    const double release = 0.06;
    // The extra release time lets the envelope reach zero at the end of the loop, so the note
    // doesn't stop with a click.
    const auto length = static_cast<std::size_t>((span.held + release) * kSampleRate);
    const Pan centre(0);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double phase = kTwoPi * hz * t;
        const double wave = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
        const double env = Adsr(t, span.held, 0.004, 0.18, 0.7, release);
        bus.Add(span.start + i, std::tanh(1.3 * wave) * env * 0.42 * velocity, centre);
    }
}

void RenderLead(Bus& bus, NoteSpan span, int midi, float velocity) {
    const double release = 0.16;
    const auto length = static_cast<std::size_t>((span.held + release) * kSampleRate);
    const Wavetable& wave = SoftSaw();
    OnePoleLowpass tone;
    const Pan centre(0);
    const double baseHz = MidiToHz(midi);
    // Two copies are detuned by 6 cents up and down. At 440 Hz they lie near 441.5 and 438.5 Hz
    // and beat about three times a second.
    const double up = std::pow(2.0, 6.0 / 1200), down = 1 / up;
    double phaseA = 0, phaseB = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Vibrato waits 0.18 s and reaches its full depth of 0.12 semitone at 0.43 s, so short
        // notes stay steady.
        const double vibrato =
            0.12 * std::min(1.0, std::max(0.0, (t - 0.18) / 0.25)) * std::sin(kTwoPi * 5.3 * t);
        // ln2 / 12 is the slope of 2^(x/12) at zero, close enough for such small bends and cheaper
        // than a pow per sample.
        const double hz = baseHz * (1 + vibrato * std::numbers::ln2 / 12);
        phaseA += hz * up / kSampleRate;
        phaseB += hz * down / kSampleRate;
        const double raw = 0.5 * (wave.At(phaseA) + wave.At(phaseB));
        const double cutoff = 1800 + 3200 * std::exp(-t * 5);
        const double env = Adsr(t, span.held, 0.012, 0.25, 0.62, release);
        bus.Add(span.start + i, tone.Process(raw, cutoff) * env * 0.26 * velocity, centre);
    }
}

void RenderPad(Bus& bus, NoteSpan span, int midi, float velocity) {
    const double release = 0.7;
    const auto length = static_cast<std::size_t>((span.held + release) * kSampleRate);
    const Wavetable& wave = WarmPad();
    const double hz = MidiToHz(midi);
    const std::array<double, 3> voiceHz{hz * std::pow(2.0, -9.0 / 1200), hz, hz * std::pow(2.0, 9.0 / 1200)};
    const std::array<Pan, 3> pans{Pan(-0.7), Pan(0), Pan(0.7)};
    std::array<OnePoleLowpass, 3> tone;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = Adsr(t, span.held, 0.35, 0.4, 0.85, release) * 0.07 * velocity;
        for (std::size_t v = 0; v < 3; ++v) {
            // The pitch is constant, so phase can come straight from t. The offsets of 0, 0.31 and
            // 0.62 cycles keep the three voices from starting aligned.
            const double phase = voiceHz[v] * t + 0.31 * static_cast<double>(v);
            bus.Add(span.start + i, tone[v].Process(wave.At(phase), 1600) * env, pans[v]);
        }
    }
}

// A soft electric-piano bell: two-operator FM whose brightness fades as the note rings.
void RenderBell(Bus& bus, NoteSpan span, int midi, float velocity, const Pan& pan) {
    const double hz = MidiToHz(midi);
    // A held time of 0.5 s rings for 1.4 s; from 0.7 s upwards the note is capped at 1.6 s,
    // however long it is held.
    const double ring = std::min(1.6, span.held + 0.9);
    const auto length = static_cast<std::size_t>(ring * kSampleRate);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double index = 1.6 * std::exp(-t * 4.5);
        const double carrier = std::sin(kTwoPi * hz * t + index * std::sin(kTwoPi * hz * t));
        const double shimmer = 0.08 * std::sin(kTwoPi * 4 * hz * t) * std::exp(-t * 9);
        // Stays at 1 until the last 0.2 s, then falls linearly to zero, since the exponential
        // decay alone would leave an audible step at the cut.
        const double fadeOut = std::max(0.0, 1 - std::max(0.0, t - (ring - 0.2)) / 0.2);
        const double env = std::min(1.0, t / 0.002) * std::exp(-t * 2.6) * fadeOut;
        bus.Add(span.start + i, (carrier + shimmer) * env * 0.16 * velocity, pan);
    }
}

// A small Schroeder reverb: four damped combs per side into two all-passes.
class Reverb {
public:
    Reverb() {
        // Delay lengths in samples, about 25 to 31 ms at 44100 Hz. The right side's buffers are 23
        // samples longer, which makes the two outputs differ although both get the same mono
        // input.
        constexpr std::array<std::size_t, 4> kCombs{1116, 1188, 1277, 1356};
        for (std::size_t side = 0; side < 2; ++side) {
            for (std::size_t c = 0; c < 4; ++c)
                combs_[side][c].buffer.assign(kCombs[c] + side * 23, 0.f);
            allpasses_[side][0].buffer.assign(556 + side * 23, 0.f);
            allpasses_[side][1].buffer.assign(441 + side * 23, 0.f);
        }
    }
    void Process(float input, float& outLeft, float& outRight) {
        float* outs[2] = {&outLeft, &outRight};
        for (std::size_t side = 0; side < 2; ++side) {
            float sum = 0;
            for (auto& comb : combs_[side]) {
                // slot is a reference into the ring buffer: the old sample must be read for the
                // filter and the sum before the line below overwrites it. The feedback of 0.8 is
                // under 1, so the tail dies away.
                float& slot = comb.buffer[comb.position];
                comb.filtered = slot * 0.7f + comb.filtered * 0.3f;
                sum += slot;
                slot = input + comb.filtered * 0.8f;
                comb.position = (comb.position + 1) % comb.buffer.size();
            }
            for (auto& pass : allpasses_[side]) {
                float& slot = pass.buffer[pass.position];
                // The delayed value is copied first because slot is overwritten before the output
                // is formed. sum then carries this stage's output into the next one.
                const float delayed = slot;
                slot = sum + delayed * 0.5f;
                sum = delayed - sum;
                pass.position = (pass.position + 1) % pass.buffer.size();
            }
            *outs[side] = sum * 0.25f;
        }
    }

private:
    struct Comb {
        std::vector<float> buffer;
        std::size_t position = 0;
        float filtered = 0;
    };
    struct AllPass {
        std::vector<float> buffer;
        std::size_t position = 0;
    };
    std::array<std::array<Comb, 4>, 2> combs_;
    std::array<std::array<AllPass, 2>, 2> allpasses_;
};

// Ping-pong echo of the lead, filtered so repeats sit behind the dry line.
void AddEcho(const Bus& dry, Bus& out, double delaySeconds) {
    const auto delay = static_cast<std::size_t>(delaySeconds * kSampleRate);
    std::vector<float> tapL(dry.Frames(), 0.f), tapR(dry.Frames(), 0.f);
    OnePoleLowpass toneL, toneR;
    // Starting at delay keeps i - delay from going below zero, and a delay longer than the song
    // adds nothing. Going upwards matters too, as the taps read their own earlier samples.
    for (std::size_t i = delay; i < dry.Frames(); ++i) {
        // The dry signal enters the left tap only, and each side feeds the other. Before
        // filtering, repeats come left at one delay, right at two with 0.38 of the level, and left
        // again at three with about 0.14.
        const double inL = 0.5 * (dry.left[i - delay] + dry.right[i - delay]) + 0.38 * tapR[i - delay];
        const double inR = 0.38 * tapL[i - delay];
        tapL[i] = static_cast<float>(toneL.Process(inL, 3500));
        tapR[i] = static_cast<float>(toneR.Process(inR, 3500));
        out.left[i] += 0.3f * tapL[i];
        out.right[i] += 0.3f * tapR[i];
    }
}

}  // namespace

std::vector<float> RenderSong(const std::vector<Note>& notes, const TempoMap& tempo, std::size_t frames,
                              std::uint64_t seed) {
    // Separate buses let the later steps treat parts differently: drums skip reverb and ducking,
    // and the echo hears the lead alone.
    Bus drums(frames), music(frames), lead(frames);
    Random random(seed);
    std::vector<std::size_t> kicks;
    int bellSide = 0;
    for (const Note& note : notes) {
        const double start = tempo.SecondsAt(note.beat);
        // The held time is the difference of two map lookups, not beats times one tempo, so a note
        // that crosses a tempo change still ends on its beat. At a steady 120 BPM, beat 4 starts
        // at frame 88200 and one beat is held for 0.5 s.
        const NoteSpan span{static_cast<std::size_t>(std::llround(start * kSampleRate)),
                            tempo.SecondsAt(note.beat + note.beats) - start};
        switch (note.voice) {
            case Voice::Kick:
                RenderKick(drums, span, note.velocity, random);
                kicks.push_back(span.start);
                break;
            case Voice::Snare:
                RenderSnare(drums, span, note.velocity, random);
                break;
            case Voice::Hat:
            case Voice::OpenHat:
                RenderHat(drums, span, note.velocity, note.voice == Voice::OpenHat, random);
                break;
            case Voice::Bass:
                RenderBass(music, span, note.midi, note.velocity);
                break;
            case Voice::Lead:
                RenderLead(lead, span, note.midi, note.velocity);
                break;
            case Voice::Pad:
                RenderPad(music, span, note.midi, note.velocity);
                break;
            case Voice::Bell:
                // Successive bells alternate sides in list order, starting on the left, even when
                // they sound at the same time.
                RenderBell(music, span, note.midi, note.velocity, Pan((bellSide++ % 2 == 0) ? -0.35 : 0.35));
                break;
        }
    }
    // The ducking pass walks the kicks with a single forward index, so they must be in time order
    // even if the notes are not.
    std::sort(kicks.begin(), kicks.end());

    // Three quarters of a beat at the opening tempo, 0.45 s at 100 BPM; later tempo changes don't
    // alter it. The map must have at least one segment.
    AddEcho(lead, music, 0.75 * 60.0 / tempo.Segments().front().bpm);
    for (std::size_t i = 0; i < frames; ++i) {
        // The dry lead is added only after the echo has been made, and from here on it shares the
        // music's reverb and ducking.
        music.left[i] += lead.left[i];
        music.right[i] += lead.right[i];
    }

    // The kick pushes the tonal parts down briefly, which keeps the beat clear.
    Reverb reverb;
    std::vector<float> mix(frames * 2);
    std::size_t nextKick = 0;
    // A kick far in the past makes the exponential vanish, so nothing is ducked before the first
    // real one.
    double lastKick = -1e9;
    for (std::size_t i = 0; i < frames; ++i) {
        while (nextKick < kicks.size() && kicks[nextKick] <= i)
            lastKick = static_cast<double>(kicks[nextKick++]);
        const double sinceKick = (static_cast<double>(i) - lastKick) / kSampleRate;
        // The gain drops to 0.65 on the kick and recovers smoothly, to about 0.87 after 0.1 s.
        const auto duck = static_cast<float>(1 - 0.35 * std::exp(-sinceKick / 0.1));
        float wetL = 0, wetR = 0;
        // The reverb is fed before ducking, but its output is ducked along with the music, so the
        // tail doesn't fill the gap left for the kick.
        reverb.Process(0.5f * (music.left[i] + music.right[i]), wetL, wetR);
        mix[2 * i] = drums.left[i] + duck * (music.left[i] + 0.5f * wetL);
        mix[2 * i + 1] = drums.right[i] + duck * (music.right[i] + 0.5f * wetR);
    }

    float peak = 0;
    for (float& v : mix) {
        // The soft clip must come before the peak is measured, since it changes the peak that the
        // gain is based on.
        v = std::tanh(1.2f * v);
        peak = std::max(peak, std::abs(v));
    }
    // A silent mix has a peak of zero and is left as it is, which avoids dividing by it. Otherwise
    // the loudest sample ends at 0.89: a peak of 0.6 gives a gain of about 1.48.
    if (peak > 0) {
        const float gain = 0.89f / peak;
        for (float& v : mix)
            v *= gain;
    }
    return mix;
}

}  // namespace contentgen

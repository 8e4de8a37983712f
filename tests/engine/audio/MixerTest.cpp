/*
 * Checks the mixer by the samples it renders and the state it reports for its voices. Most tests
 * play a bank with known samples, pull frames through the virtual device and compare the output
 * with the bank. Volume changes, pauses and stops glide over 256 frames, so steady values are
 * checked only after that span. Rendering ends a voice's sound, but it is Update, called on the
 * controlling side, that lets go of a stopped voice's bank. The last test drives the same calls
 * while a second thread renders.
 */
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/audio/VirtualAudioDevice.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestSignals.h"

namespace engine::audio {
namespace {

using testing::Bank;
using testing::ConstantStereo;
using testing::Lcg;
using testing::RampStereo;
using testing::SineStereo;

constexpr int kRate = 48000;
// Length of the gain glide that the tests expect, about 5.3 ms at 48000 Hz.
constexpr int kRampFrames = 256;

class MixerTest : public ::testing::Test {
protected:
    // Pulls `frames` in blocks of `block` and returns what was rendered in that span.
    std::vector<float> Pull(int frames, int block = 512) {
        // Drops what earlier pulls left behind, so the returned buffer starts at this span's first
        // frame.
        device.TakeOutput();
        while (frames > 0) {
            device.Pull(std::min(block, frames));
            // The last block may be short: 1000 frames in blocks of 300 are pulled as 300, 300,
            // 300 and 100, after which the count is -200 and the loop ends.
            frames -= block;
        }
        return device.TakeOutput();
    }

    SimulatedClock clock;
    Mixer mixer{clock, {kRate, 64}};
    VirtualAudioDevice device{mixer, clock, {0, 1, true}};
};

struct PreDelayCase {
    int preDelayFrames;
    int block;
};

class MixerPreDelay : public MixerTest, public ::testing::WithParamInterface<PreDelayCase> {};

TEST_P(MixerPreDelay, SilenceLastsExactlyThePreDelay) {
    const PreDelayCase& c = GetParam();
    auto bank = Bank(RampStereo(2000));
    // The delay is passed in seconds but checked to the frame: 511 / 48000 has to come back as 511
    // frames, so a conversion that loses a fraction would show up here.
    VoiceId voice = mixer.Play({bank, 0, static_cast<double>(c.preDelayFrames) / kRate});
    ASSERT_TRUE(voice.IsValid());
    std::vector<float> out = Pull(c.preDelayFrames + 1000, c.block);
    for (int i = 0; i < c.preDelayFrames; ++i)
        ASSERT_EQ(out[2 * i], 0.0f) << i;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(out[2 * (c.preDelayFrames + i)], bank->Samples()[2 * i]) << i;
        ASSERT_EQ(out[2 * (c.preDelayFrames + i) + 1], bank->Samples()[2 * i + 1]) << i;
    }
}

// The delays of 511, 512 and 513 put the start just before, on and just after a block edge. With
// 4801 and blocks of 37 the sound starts 28 frames into the 130th block, since 129 * 37 = 4773.
INSTANTIATE_TEST_SUITE_P(Frames, MixerPreDelay,
                         ::testing::Values(PreDelayCase{0, 512}, PreDelayCase{1, 512}, PreDelayCase{511, 512},
                                           PreDelayCase{512, 512}, PreDelayCase{513, 512},
                                           PreDelayCase{4801, 37}, PreDelayCase{100, 1}));

TEST_F(MixerTest, NegativePreDelayStartsAtOnce) {
    auto bank = Bank(RampStereo(100));
    mixer.Play({bank, 0, -0.5});
    std::vector<float> out = Pull(10);
    // The negative delay does not skip into the sound either: the first frame out is the first
    // frame of the bank.
    EXPECT_EQ(out[0], bank->Samples()[0]);
}

TEST_F(MixerTest, StartTimeSkipsIntoTheSound) {
    auto bank = Bank(RampStereo(kRate));
    VoiceId voice = mixer.Play({bank, 0.5});
    std::vector<float> out = Pull(100);
    // 0.5 s is frame 24000, and the index is doubled because the samples are interleaved.
    EXPECT_EQ(out[0], bank->Samples()[2 * 24000]);
    EXPECT_EQ(out[2 * 99], bank->Samples()[2 * 24099]);
    EXPECT_DOUBLE_EQ(mixer.PlaybackTime(voice), 0.5 + 100.0 / kRate);
}

TEST_F(MixerTest, StartTimePastTheEndEndsAtOnceWithoutSound) {
    // The start lies at frame 480000 of a sound that has only 100.
    VoiceId voice = mixer.Play({Bank(RampStereo(100)), 10.0});
    std::vector<float> out = Pull(64);
    for (float sample : out)
        EXPECT_EQ(sample, 0.0f);
    EXPECT_FALSE(mixer.IsActive(voice));
}

TEST_F(MixerTest, LoopWrapsToTheBeginningOfTheSound) {
    auto bank = Bank(RampStereo(100));
    // The values are the bank, start time, pre-delay, volume and loop, with both times in seconds.
    VoiceId voice = mixer.Play({bank, 30.0 / kRate, 0, 1, true});
    // Starting at frame 30 of 100, the output wraps at frames 70, 170 and 270, each time inside a
    // block of 64.
    std::vector<float> out = Pull(350, 64);
    for (int i = 0; i < 350; ++i)
        ASSERT_EQ(out[2 * i], bank->Samples()[2 * ((30 + i) % 100)]) << i;
    EXPECT_TRUE(mixer.IsActive(voice));
    EXPECT_DOUBLE_EQ(mixer.PlaybackTime(voice), 380.0 / kRate);  // counts on across the wraps

    mixer.SetLoop(voice, false);
    out = Pull(200, 64);  // 380 % 100 = 80 frames are left before the end
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(out[2 * i], bank->Samples()[2 * (80 + i)]) << i;
    for (int i = 20; i < 200; ++i)
        ASSERT_EQ(out[2 * i], 0.0f) << i;
    EXPECT_FALSE(mixer.IsActive(voice));
}

TEST_F(MixerTest, SoundWithoutLoopEnds) {
    VoiceId voice = mixer.Play({Bank(RampStereo(300))});
    // Leaves one frame of the 300 unplayed, so the next pull shows the voice ending exactly with
    // its last frame.
    Pull(299, 100);
    EXPECT_TRUE(mixer.IsActive(voice));
    Pull(1);
    EXPECT_FALSE(mixer.IsActive(voice));
    // An ended voice is still known by its id; the id goes stale when another sound takes the
    // slot.
    EXPECT_TRUE(mixer.Status(voice).known);
}

// Volume changes glide over a few milliseconds without a step, then hold the new value exactly.
TEST_F(MixerTest, VolumeChangeReachesAPlayingVoice) {
    VoiceId voice = mixer.Play({Bank(ConstantStereo(kRate, 0.5f, -0.5f))});
    std::vector<float> out = Pull(1000);
    EXPECT_EQ(out[2 * 999], 0.5f);
    mixer.SetVolume(voice, 0.25f);
    out = Pull(1000, 100);
    float previous = 0.5f;
    for (int i = 0; i < kRampFrames; ++i) {
        ASSERT_LE(out[2 * i], previous);
        // The gain falls by 0.75 on a sample of 0.5, which is 0.375 over 256 frames or about
        // 0.0015 a frame. The small addition allows for float rounding.
        ASSERT_LE(previous - out[2 * i], 0.5f * 0.75f / kRampFrames + 1e-6f);
        previous = out[2 * i];
    }
    for (int i = kRampFrames; i < 1000; ++i)
        ASSERT_EQ(out[2 * i], 0.125f) << i;
    EXPECT_EQ(out[2 * 999 + 1], -0.125f);
}

TEST_F(MixerTest, VolumeOutsideTheRangeIsClamped) {
    VoiceId voice = mixer.Play({Bank(ConstantStereo(kRate, 0.5f, 0.5f)), 0, 0, 7.0f});
    // The volume of 7 is held to 1, so the sample comes out unchanged.
    EXPECT_EQ(Pull(10)[0], 0.5f);
    // NaN compares false with everything and could slip through a simple range check; here it has
    // to end as silence.
    mixer.SetVolume(voice, NAN);
    EXPECT_EQ(Pull(1000).back(), 0.0f);
}

TEST_F(MixerTest, PauseHoldsThePlaceAndResumeGoesOn) {
    auto bank = Bank(RampStereo(kRate));
    VoiceId voice = mixer.Play({bank});
    Pull(1000);
    mixer.SetPaused(voice, true);
    std::vector<float> out = Pull(2000);
    for (int i = kRampFrames; i < 2000; ++i)
        ASSERT_EQ(out[2 * i], 0.0f) << i;
    double pausedAt = mixer.PlaybackTime(voice);
    EXPECT_DOUBLE_EQ(pausedAt, (1000.0 + kRampFrames) / kRate);  // the fade-out still plays
    Pull(500);
    EXPECT_DOUBLE_EQ(mixer.PlaybackTime(voice), pausedAt);
    EXPECT_TRUE(mixer.Status(voice).paused);

    mixer.SetPaused(voice, false);
    // The pause took hold at frame 1256, after the fade-out. The fade-in plays on from there, so
    // output frame 256 is bank frame 1512, the first one back at full volume.
    out = Pull(1000);
    // The voice fades back in from where it stopped.
    EXPECT_NEAR(out[2 * kRampFrames], bank->Samples()[2 * (1000 + 2 * kRampFrames)], 1e-7);
    EXPECT_DOUBLE_EQ(mixer.PlaybackTime(voice), pausedAt + 1000.0 / kRate);
}

TEST_F(MixerTest, StopSilencesAndUpdateLetsGoOfTheBank) {
    auto bank = Bank(ConstantStereo(kRate, 0.5f, 0.5f));
    VoiceId voice = mixer.Play({bank});
    Pull(512);
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsActive(voice));
    std::vector<float> out = Pull(1024);
    EXPECT_GT(out[0], 0.0f);  // fades rather than clicks
    for (int i = kRampFrames; i < 1024; ++i)
        ASSERT_EQ(out[2 * i], 0.0f) << i;
    // The sound has faded out, yet the mixer still shares the bank until Update runs. A count of 1
    // afterwards is the test's own pointer.
    EXPECT_GT(bank.use_count(), 1);
    mixer.Update();
    EXPECT_EQ(bank.use_count(), 1);
}

TEST_F(MixerTest, StopBeforeTheFirstBlockNeverSounds) {
    auto bank = Bank(ConstantStereo(kRate, 0.5f, 0.5f));
    VoiceId voice = mixer.Play({bank});
    // No block has been rendered, so there is nothing to fade and the next Update can release the
    // bank at once.
    mixer.Stop(voice);
    mixer.Update();
    EXPECT_EQ(bank.use_count(), 1);
    for (float sample : Pull(512))
        ASSERT_EQ(sample, 0.0f);
}

// Values far below the clipping knee, so the sum is exact.
TEST_F(MixerTest, ManyVoicesAreSummed) {
    std::vector<VoiceId> voices;
    double left = 0;
    double right = 0;
    for (int v = 0; v < 48; ++v) {
        float value = static_cast<float>(v + 1) * 1e-4f;
        // Voice v starts 10 * v frames in, so the last one enters at frame 470. By frame 999 all
        // 48 are sounding and none has reached the end of its 4000 frames. The left values then
        // add up to 1e-4 * (1 + ... + 48) = 0.1176.
        voices.push_back(mixer.Play(
            {Bank(ConstantStereo(4000, value, -value / 2)), 0, static_cast<double>(v * 10) / kRate}));
        ASSERT_TRUE(voices.back().IsValid());
        left += value;
        right -= value / 2;
    }
    EXPECT_EQ(mixer.ActiveVoiceCount(), 48);
    std::vector<float> out = Pull(1000, 300);
    EXPECT_NEAR(out[2 * 5], 1e-4, 1e-8);  // only the first voice has started
    EXPECT_NEAR(out[2 * 999], left, 1e-5);
    EXPECT_NEAR(out[2 * 999 + 1], right, 1e-5);
}

TEST_F(MixerTest, PlayRefusesWhatItCannotPlay) {
    // Has to exist before the calls whose warnings it is to catch.
    LogCapture log;
    EXPECT_FALSE(mixer.Play({}).IsValid());
    EXPECT_FALSE(mixer.Play({Bank(RampStereo(10), 44100)}).IsValid());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot play on a mixer at 48000 Hz"));
    auto bank = Bank(RampStereo(kRate));
    // All 64 voices can still be started, which shows that the two refused calls took up no voice.
    for (int v = 0; v < 64; ++v)
        ASSERT_TRUE(mixer.Play({bank}).IsValid());
    EXPECT_FALSE(mixer.Play({bank}).IsValid());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "all 64 voices are busy"));
}

TEST_F(MixerTest, StaleIdsDoNotTouchTheVoiceThatReusedTheSlot) {
    // With a single voice the second sound has no choice but to reuse the first one's slot.
    Mixer small(clock, {kRate, 1});
    VirtualAudioDevice smallDevice(small, clock, {0, 1, true});
    VoiceId first = small.Play({Bank(RampStereo(10))});
    // 64 frames outlast the 10-frame sound, which frees the slot without a call to Update.
    smallDevice.Pull(64);
    VoiceId second = small.Play({Bank(ConstantStereo(kRate, 0.5f, 0.5f))});
    ASSERT_TRUE(second.IsValid());
    // The slots are equal, so the ids must differ in something else for the calls below to be
    // ignored.
    ASSERT_EQ(first.slot, second.slot);
    small.Stop(first);
    small.SetVolume(first, 0);
    EXPECT_FALSE(small.Status(first).known);
    EXPECT_TRUE(small.IsActive(second));
    smallDevice.Pull(1000);
    EXPECT_EQ(smallDevice.Output().back(), 0.5f);
}

struct ClipCase {
    int voices;
    float each;
};

class MixerClipping : public MixerTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(MixerClipping, LoudSumsStayInsideFullScale) {
    const ClipCase& c = GetParam();
    for (int v = 0; v < c.voices; ++v)
        mixer.Play({Bank(ConstantStereo(1000, c.each, -c.each))});
    std::vector<float> out = Pull(512);
    float sum = static_cast<float>(c.voices) * c.each;
    // Up to 0.9 the sum passes through unchanged, as 2 * 0.4 = 0.8 does. Above it the output must
    // land between 0.9 and 1, even for 32 * 0.9 = 28.8.
    if (sum <= 0.9f) {
        EXPECT_NEAR(out[0], sum, 1e-6);
    } else {
        EXPECT_GT(out[0], 0.9f);
        EXPECT_LE(out[0], 1.0f);
    }
    // The right channel carries the negated input, so clipping has to treat both signs exactly
    // alike.
    EXPECT_EQ(out[1], -out[0]);
}

INSTANTIATE_TEST_SUITE_P(Sums, MixerClipping,
                         ::testing::Values(ClipCase{2, 0.4f}, ClipCase{2, 0.5f}, ClipCase{4, 0.5f},
                                           ClipCase{32, 0.9f}));

TEST_F(MixerTest, ClippingKeepsLouderLouder) {
    float previous = 0;
    for (float sum : {0.92f, 1.0f, 1.5f, 3.0f}) {
        Mixer local(clock, {kRate, 4});
        VirtualAudioDevice localDevice(local, clock, {0, 1, true});
        // The sum is shared by four voices, so even 3.0 is made of banks at 0.75 and only the mix
        // goes over full scale.
        for (int v = 0; v < 4; ++v)
            local.Play({Bank(ConstantStereo(100, sum / 4, 0))});
        localDevice.Pull(10);
        EXPECT_GT(localDevice.Output()[0], previous);
        previous = localDevice.Output()[0];
    }
}

// Amplitude of a sine after the one-pole filter y += a (x - y), from its transfer function.
double OnePoleGain(double a, double frequency) {
    // For a = 0.5 at 12000 Hz, w is a quarter turn, so re = 1, im = 0.5 and the gain is 0.5 /
    // sqrt(1.25), about 0.447. With a = 1 the gain is 1 at every frequency.
    double w = 2 * std::numbers::pi * frequency / kRate;
    double re = 1 - (1 - a) * std::cos(w);
    double im = (1 - a) * std::sin(w);
    return a / std::sqrt(re * re + im * im);
}

// Estimates a sine's peak from the left channel: the mean square of a sine is half its squared
// amplitude, hence the factor 2. Frames before firstFrame are left out, and firstFrame must lie
// inside the buffer.
double Amplitude(const std::vector<float>& stereo, size_t firstFrame) {
    double energy = 0;
    size_t frames = stereo.size() / 2 - firstFrame;
    for (size_t i = firstFrame; i < stereo.size() / 2; ++i)
        energy += stereo[2 * i] * stereo[2 * i];
    return std::sqrt(2 * energy / static_cast<double>(frames));
}

struct LowPassCase {
    float coefficient;
    double frequency;
};

class MixerLowPass : public MixerTest, public ::testing::WithParamInterface<LowPassCase> {};

TEST_P(MixerLowPass, FollowsTheOnePoleResponse) {
    const LowPassCase& c = GetParam();
    mixer.SetLowPass(c.coefficient);
    // A whole number of cycles over the measured span, so the amplitude estimate is exact.
    mixer.Play({Bank(SineStereo(kRate, kRate, c.frequency, 0.5f))});
    // Only the second half, 12000 frames, is measured, which gives the filter a quarter of a
    // second to settle. At 100 Hz that span holds 25 whole cycles.
    std::vector<float> out = Pull(kRate / 2);
    EXPECT_NEAR(Amplitude(out, kRate / 4), 0.5 * OnePoleGain(c.coefficient, c.frequency), 0.005);
}

INSTANTIATE_TEST_SUITE_P(Responses, MixerLowPass,
                         ::testing::Values(LowPassCase{1.0f, 12000}, LowPassCase{0.5f, 12000},
                                           LowPassCase{0.2f, 12000}, LowPassCase{0.2f, 8000},
                                           LowPassCase{0.5f, 100}, LowPassCase{0.05f, 100}));

// Sums the squared steps between neighbouring left samples, which grow with the treble in the
// signal. It is a total rather than a mean, so only spans of equal length can be compared.
double HighFrequencyEnergy(const std::vector<float>& stereo) {
    double energy = 0;
    for (size_t i = 2; i < stereo.size(); i += 2) {
        double difference = stereo[i] - stereo[i - 2];
        energy += difference * difference;
    }
    return energy;
}

TEST_F(MixerTest, LowPassChangesWhilePlaying) {
    Lcg random(3);
    std::vector<float> noise;
    for (int i = 0; i < kRate; ++i) {
        // With Unit between 0 and 1 the noise stays within 0.25 of zero, far below the clipping
        // knee, so only the filter changes the energy.
        float value = static_cast<float>(random.Unit() - 0.5) * 0.5f;
        noise.push_back(value);
        noise.push_back(value);
    }
    mixer.Play({Bank(noise)});
    double open = HighFrequencyEnergy(Pull(8000));
    mixer.SetLowPass(0.5f);
    EXPECT_EQ(mixer.LowPass(), 0.5f);
    Pull(512);  // the glide to the new coefficient
    // For a = 0.5 the expected ratio to the open filter is 0.25 / 1.5, about 0.167.
    double darkened = HighFrequencyEnergy(Pull(8000));
    // For white noise the mean squared step is 2 s unfiltered and 2 s a² / (2 − a) after the filter.
    EXPECT_NEAR(darkened / open, 0.5 * 0.5 / (2 - 0.5), 0.015);
    mixer.SetLowPass(1.0f);
    Pull(512);
    EXPECT_NEAR(HighFrequencyEnergy(Pull(8000)) / open, 1.0, 0.05);
}

TEST_F(MixerTest, LowPassControlIsClamped) {
    mixer.SetLowPass(3.0f);
    EXPECT_EQ(mixer.LowPass(), 1.0f);
    mixer.SetLowPass(-1.0f);
    EXPECT_EQ(mixer.LowPass(), 0.0f);
    mixer.SetLowPass(NAN);
    EXPECT_EQ(mixer.LowPass(), 0.0f);
}

// The main thread changes voices while the audio thread renders; the sanitizers watch for misuse.
TEST(MixerThreads, MainThreadAndAudioThreadMeetSafely) {
    SteadyClock clock;
    Mixer mixer(clock, {kRate, 16});
    std::atomic<bool> running{true};
    std::atomic<std::int64_t> blocks{0};
    // The audio thread only sets this flag, and the main thread checks it after the join.
    std::atomic<bool> outOfRange{false};
    std::thread audio([&] {
        std::vector<float> out(2 * 256);
        while (running.load()) {
            mixer.Render(out.data(), 256, 0.005);
            for (float sample : out) {
                // Written as a negated comparison so that NaN counts as out of range too.
                if (!(std::fabs(sample) <= 1.0f))
                    outOfRange.store(true);
            }
            blocks.fetch_add(1);
        }
    });
    auto bank = Bank(SineStereo(2000, kRate, 440, 0.3f));
    std::vector<VoiceId> voices;
    for (int i = 0; i < 3000; ++i) {
        // Every third sound loops; the others end after 2000 frames while their ids may still be
        // in the list, so the calls below also meet voices that are over. A refused Play is
        // expected when all 16 voices are taken, and its id is simply not kept.
        VoiceId voice = mixer.Play({bank, 0, 0, 0.5f, i % 3 == 0});
        if (voice.IsValid())
            voices.push_back(voice);
        if (voices.size() > 12) {
            mixer.Stop(voices.front());
            voices.erase(voices.begin());
        }
        for (VoiceId v : voices) {
            mixer.SetVolume(v, static_cast<float>(i % 10) / 10);
            (void)mixer.Status(v);
        }
        mixer.SetLowPass(static_cast<float>(i % 7) / 7);
        mixer.Update();
    }
    // The loop above may finish before the audio thread has done much, so this waits until at
    // least 100 blocks were rendered.
    while (blocks.load() < 100)
        std::this_thread::yield();
    running.store(false);
    // The thread uses the mixer and the local flags by reference, so it has to be joined before
    // any of them goes away.
    audio.join();
    mixer.StopAll();
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
    EXPECT_FALSE(outOfRange.load());
}

}  // namespace
}  // namespace engine::audio

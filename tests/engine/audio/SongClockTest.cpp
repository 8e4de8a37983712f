/*
 * Checks the times a Mixer reports for a voice against a simulated sound card, on a SimulatedClock
 * that the tests set themselves. Frames leave the mixer when the VirtualAudioDevice is pulled or
 * pumped, and the device's modelled playhead then supplies the truth that SyncedTime is compared
 * with. The clock is part of the input, since a block takes its place in time from the clock's
 * value at the pull. The later tests check that playhead by closed forms, PlaybackTime as a count
 * of frames handed over, and SyncedTime through a pause and past the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/VirtualAudioDevice.h"
#include "tests/engine/audio/AudioTestSignals.h"
#include "tests/support/AudioCallbacks.h"

namespace engine::audio {
namespace {

using testing::Bank;
using testing::ConstantStereo;

constexpr int kRate = 48000;
constexpr double kFirstCallback = 0.1;

using test_support::CallbackPattern;

struct ClockCase {
    // Becomes the suffix of the test's name, so GoogleTest needs it unique and made of letters,
    // digits or underscores.
    const char* name;
    CallbackPattern pattern;
    double latency;
    double hardwareRate;
    double startTime;
    double preDelay;
    double playAt;        // engine time of Play; before the first callback when below kFirstCallback
    bool pumped = false;  // no schedule: the headless frame loop's pump instead
};

std::vector<test_support::DeviceCallback> Schedule(CallbackPattern pattern, double hardwareRate,
                                                   double duration) {
    test_support::CallbackScheduleParams params;
    params.sampleRate = kRate;
    params.hardwareRate = hardwareRate;
    // The same 0.1 s at which the test loop starts, which leaves room for a Play before the device
    // has asked for any frames.
    params.firstCallback = kFirstCallback;
    params.duration = duration;
    return test_support::MakeCallbackSchedule(pattern, params).callbacks;
}

class SongClock : public ::testing::TestWithParam<ClockCase> {};

// After settling the synchronised time stays within 1 ms of what the listener hears, never runs backwards,
// and stands at its first value until the voice is really heard.
TEST_P(SongClock, FollowsTheHeardPosition) {
    const ClockCase& c = GetParam();
    SimulatedClock clock;
    Mixer mixer(clock, {kRate, 8});
    VirtualAudioDevice device(mixer, clock, {c.latency, c.hardwareRate, false});
    // Eight seconds outlast the run: the latest start, 4.03, plus 3 s of listening ends near 7.03,
    // so no case reaches the end of the sound.
    auto bank = Bank(ConstantStereo(kRate * 8, 0.1f, 0.1f));
    const double duration = 3.0;
    std::vector<test_support::DeviceCallback> callbacks;
    if (!c.pumped)
        callbacks = Schedule(c.pattern, c.hardwareRate, duration);

    // Stays invalid until startVoice has run; the loop uses that to tell whether Play is still to
    // come.
    VoiceId voice;
    std::int64_t firstHeardFrame = 0;  // output frame that carries the voice's first sample
    auto startVoice = [&] {
        // The first sample follows the frames already rendered plus the pre-delay, so 0.5 s puts
        // it 24000 frames further on. A pull between reading this count and calling Play would
        // make the expected position wrong.
        firstHeardFrame = mixer.RenderedFrames() + std::llround(c.preDelay * kRate);
        voice = mixer.Play({bank, c.startTime, c.preDelay});
        ASSERT_TRUE(voice.IsValid());
    };
    if (c.playAt < kFirstCallback) {
        clock.Set(c.playAt);
        startVoice();
    }

    const double settle = 0.0;
    double previous = -1e9;
    double firstValue = 0;
    bool haveFirst = false;
    double worst = 0;
    int checked = 0;
    size_t next = 0;
    for (double now = kFirstCallback; now < kFirstCallback + duration; now += 0.001) {
        while (next < callbacks.size() && callbacks[next].time <= now) {
            // Each due callback runs with the clock at its own time and not at the loop's 1 ms
            // step, so uneven timing reaches the device unrounded.
            clock.Set(callbacks[next].time);
            device.Pull(callbacks[next].frames);
            ++next;
        }
        clock.Set(now);
        if (c.pumped)
            device.Pump(480, 0.01);
        if (!voice.IsValid()) {
            if (now < c.playAt)
                continue;
            startVoice();
        }

        double synced = mixer.SyncedTime(voice);
        ASSERT_GE(synced, previous) << "ran backwards at " << now;
        previous = synced;
        if (!haveFirst) {
            firstValue = synced;
            haveFirst = true;
        }
        // Negative while latency or pre-delay still separates the listener from the voice's first
        // sample.
        double heardFrames = device.HeardFrames() - static_cast<double>(firstHeardFrame);
        double truth = c.startTime + std::max(heardFrames, 0.0) / kRate;
        // The limit is -48 frames, or 1 ms. From there up to frame 0 the loop only requires that
        // time does not run backwards, since the reading may already be leaving its first value.
        if (heardFrames < -0.001 * kRate) {
            ASSERT_EQ(synced, firstValue) << "moved before output started, at " << now;
            continue;
        }
        if (heardFrames < settle * kRate)
            continue;
        worst = std::max(worst, std::fabs(synced - truth));
        ASSERT_NEAR(synced, truth, 0.001) << "at " << now;
        ++checked;
    }
    EXPECT_EQ(firstValue, c.startTime);
    // Keeps a case from passing because nearly every step was skipped; the loop takes about 3000
    // steps in all.
    EXPECT_GT(checked, 1000);
    RecordProperty("worst_error_us", std::to_string(worst * 1e6));
}

// Only PlayedMidStream has a playAt above 0.1, so its Play happens inside the loop, after earlier
// callbacks have moved the frame count. The other cases play with the clock at 0.
INSTANTIATE_TEST_SUITE_P(
    CallbackPatterns, SongClock,
    ::testing::Values(ClockCase{"Regular", CallbackPattern::Regular, 0, 1, 0, 0, 0},
                      ClockCase{"RegularWithLatency", CallbackPattern::Regular, 0.02, 1, 0, 0, 0},
                      ClockCase{"UnevenSizes", CallbackPattern::UnevenSizes, 0.02, 1, 1.5, 0, 0},
                      ClockCase{"EarlyJitter", CallbackPattern::EarlyJitter, 0.03, 1, 0, 0.25, 0},
                      ClockCase{"Bursts", CallbackPattern::Bursts, 0.01, 1, 4.03, 0, 0},
                      ClockCase{"Stall", CallbackPattern::Stall, 0.02, 1, 0, 0, 0},
                      ClockCase{"StallDuringPreDelay", CallbackPattern::Stall, 0.02, 1, 0, 1.0, 0},
                      ClockCase{"TinyBlocks", CallbackPattern::TinyBlocks, 0.005, 1, 0, 0, 0},
                      ClockCase{"HugeBlocks", CallbackPattern::HugeBlocks, 0.1, 1, 0, 0.3, 0},
                      ClockCase{"FastSoundCard", CallbackPattern::UnevenSizes, 0.02, 1.0002, 0, 0, 0},
                      ClockCase{"SlowSoundCard", CallbackPattern::EarlyJitter, 0.02, 0.9998, 0, 0, 0},
                      ClockCase{"PlayedMidStream", CallbackPattern::UnevenSizes, 0.02, 1, 3.0, 0.5, 0.73},
                      ClockCase{"HeadlessPump", CallbackPattern::Regular, 0, 1, 0, 0.5, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The modelled playhead itself, against closed forms: it runs from the first block at the hardware's rate
// and stands while the blocks have run out.
TEST(VirtualAudioDevicePlayhead, RunsSteadilyAndStallsWhenStarved) {
    SimulatedClock clock;
    Mixer mixer(clock, {kRate, 4});
    VirtualAudioDevice device(mixer, clock, {0.01, 1, false});
    clock.Set(1.0);
    device.Pull(4800);  // 0.1 s of sound
    clock.Set(1.05);
    EXPECT_NEAR(device.ConsumedFrames(1.05), 2400, 1e-6);
    EXPECT_NEAR(device.HeardFrames(), 1920, 1e-6);  // 10 ms behind
    clock.Set(1.3);
    EXPECT_NEAR(device.HeardFrames(), 4800, 1e-6);  // ran dry at 1.1, heard up to the end at 1.11
    // Lost time is not made up. The playhead stood at 4800 from 1.1 to 1.3, the new block starts
    // when it is pulled, and 5 ms later 240 of its frames are consumed.
    device.Pull(480);
    EXPECT_NEAR(device.ConsumedFrames(1.305), 4800 + 240, 1e-6);
    clock.Set(1.5);
    EXPECT_NEAR(device.HeardFrames(), 5280, 1e-6);
}

TEST(MixerPlaybackTime, CountsHandedFramesMinusThePreDelay) {
    SimulatedClock clock;
    Mixer mixer(clock, {kRate, 4});
    VirtualAudioDevice device(mixer, clock, {0.05, 1, false});
    VoiceId voice = mixer.Play({Bank(ConstantStereo(kRate * 2, 0.1f, 0.1f)), 1.0, 0.25});
    // Unlike the synchronised time, the plain time counts up through the pre-delay from below the
    // start: 1.0 - 0.25 = 0.75 before any frame is handed over.
    EXPECT_DOUBLE_EQ(mixer.PlaybackTime(voice), 0.75);
    device.Pull(6000);
    EXPECT_DOUBLE_EQ(mixer.PlaybackTime(voice), 1.0 + (6000.0 - 12000.0) / kRate);
    // The two pulls make 16000 frames, 4000 past the pre-delay of 12000. The clock stays put
    // meanwhile, so only the frame count can move this time.
    device.Pull(10000);
    EXPECT_DOUBLE_EQ(mixer.PlaybackTime(voice), 1.0 + 4000.0 / kRate);
    // The plain time is what was handed over, ahead of what is heard through the latency.
    EXPECT_GT(mixer.PlaybackTime(voice), mixer.SyncedTime(voice));
}

TEST(MixerSyncedTime, StandsWhilePausedAndAfterTheEnd) {
    SimulatedClock clock;
    Mixer mixer(clock, {kRate, 4});
    VirtualAudioDevice device(mixer, clock, {0.02, 1, false});
    VoiceId voice = mixer.Play({Bank(ConstantStereo(kRate, 0.1f, 0.1f))});
    // Each step pulls 480 frames and advances 10 ms, which is exactly the rate at which 48000 Hz
    // sound is consumed, so the device neither starves nor builds up a backlog.
    auto runTo = [&](double until) {
        while (clock.Now() < until) {
            device.Pull(480);
            clock.Advance(0.01);
        }
    };
    runTo(0.5);
    mixer.SetPaused(voice, true);
    // Sound handed over before the pause is still heard for the 20 ms of latency, so the reading
    // is taken only after 100 ms, once the time has come to rest.
    runTo(0.6);
    double paused = mixer.SyncedTime(voice);
    runTo(1.0);
    EXPECT_DOUBLE_EQ(mixer.SyncedTime(voice), paused);
    mixer.SetPaused(voice, false);
    runTo(3.0);
    EXPECT_FALSE(mixer.IsActive(voice));
    EXPECT_DOUBLE_EQ(mixer.SyncedTime(voice), 1.0);  // the whole second was heard, then it stands
}

}  // namespace
}  // namespace engine::audio

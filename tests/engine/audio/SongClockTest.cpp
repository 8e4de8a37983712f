#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/VirtualAudioDevice.h"
#include "tests/engine/audio/AudioTestSignals.h"

namespace engine::audio {
namespace {

using testing::Bank;
using testing::ConstantStereo;
using testing::Lcg;

constexpr int kRate = 48000;
constexpr double kFirstCallback = 0.1;

struct Callback {
    double time;
    int frames;
};

// Callback schedules of a sound card whose playhead starts with the first block and runs at `hardwareRate`:
// each block is asked for no later than the playhead needs it, except where a stall is wanted.
enum class Pattern { Regular, UnevenSizes, EarlyJitter, Bursts, Stall, TinyBlocks, HugeBlocks, Pumped };

struct ClockCase {
    const char* name;
    Pattern pattern;
    double latency;
    double hardwareRate;
    double startTime;
    double preDelay;
    double playAt;  // engine time of Play; before the first callback when below kFirstCallback
};

std::vector<Callback> Schedule(Pattern pattern, double hardwareRate, double duration) {
    std::vector<Callback> callbacks;
    Lcg random(11);
    const double framesPerSecond = kRate * hardwareRate;
    std::int64_t handed = 0;
    double stalled = 0;
    double last = kFirstCallback;
    auto due = [&] { return kFirstCallback + stalled + static_cast<double>(handed) / framesPerSecond; };
    auto add = [&](double time, int frames) {
        time = std::max(time, last);
        callbacks.push_back({time, frames});
        last = time;
        handed += frames;
    };
    while (due() < kFirstCallback + duration) {
        switch (pattern) {
            case Pattern::Regular:
                add(due(), 480);
                break;
            case Pattern::UnevenSizes:
                add(due(), random.Between(16, 2048));
                break;
            case Pattern::EarlyJitter:
                add(due() - 0.004 * random.Unit(), random.Between(128, 1024));
                break;
            case Pattern::Bursts: {
                double at = due();
                for (int k = 0; k < 4; ++k)
                    add(at, 256);
                break;
            }
            case Pattern::Stall:
                if (handed >= kRate && stalled == 0)
                    stalled = 0.08;  // the device ran dry for 80 ms
                add(due(), 441);
                break;
            case Pattern::TinyBlocks:
                add(due(), 16);
                break;
            case Pattern::HugeBlocks:
                add(due() - 0.004 * random.Unit(), 4096);
                break;
            case Pattern::Pumped:
                return callbacks;
        }
    }
    return callbacks;
}

class SongClock : public ::testing::TestWithParam<ClockCase> {};

// After settling the synchronised time stays within 1 ms of what the listener hears, never runs backwards,
// and stands at its first value until the voice is really heard.
TEST_P(SongClock, FollowsTheHeardPosition) {
    const ClockCase& c = GetParam();
    SimulatedClock clock;
    Mixer mixer(clock, {kRate, 8});
    VirtualAudioDevice device(mixer, clock, {c.latency, c.hardwareRate, false});
    auto bank = Bank(ConstantStereo(kRate * 8, 0.1f, 0.1f));
    const double duration = 3.0;
    std::vector<Callback> callbacks;
    if (c.pattern != Pattern::Pumped)
        callbacks = Schedule(c.pattern, c.hardwareRate, duration);

    VoiceId voice;
    std::int64_t firstHeardFrame = 0;  // output frame that carries the voice's first sample
    auto startVoice = [&] {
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
            clock.Set(callbacks[next].time);
            device.Pull(callbacks[next].frames);
            ++next;
        }
        clock.Set(now);
        if (c.pattern == Pattern::Pumped)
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
        double heardFrames = device.HeardFrames() - static_cast<double>(firstHeardFrame);
        double truth = c.startTime + std::max(heardFrames, 0.0) / kRate;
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
    EXPECT_GT(checked, 1000);
    RecordProperty("worst_error_us", std::to_string(worst * 1e6));
}

INSTANTIATE_TEST_SUITE_P(
    CallbackPatterns, SongClock,
    ::testing::Values(ClockCase{"Regular", Pattern::Regular, 0, 1, 0, 0, 0},
                      ClockCase{"RegularWithLatency", Pattern::Regular, 0.02, 1, 0, 0, 0},
                      ClockCase{"UnevenSizes", Pattern::UnevenSizes, 0.02, 1, 1.5, 0, 0},
                      ClockCase{"EarlyJitter", Pattern::EarlyJitter, 0.03, 1, 0, 0.25, 0},
                      ClockCase{"Bursts", Pattern::Bursts, 0.01, 1, 4.03, 0, 0},
                      ClockCase{"Stall", Pattern::Stall, 0.02, 1, 0, 0, 0},
                      ClockCase{"StallDuringPreDelay", Pattern::Stall, 0.02, 1, 0, 1.0, 0},
                      ClockCase{"TinyBlocks", Pattern::TinyBlocks, 0.005, 1, 0, 0, 0},
                      ClockCase{"HugeBlocks", Pattern::HugeBlocks, 0.1, 1, 0, 0.3, 0},
                      ClockCase{"FastSoundCard", Pattern::UnevenSizes, 0.02, 1.0002, 0, 0, 0},
                      ClockCase{"SlowSoundCard", Pattern::EarlyJitter, 0.02, 0.9998, 0, 0, 0},
                      ClockCase{"PlayedMidStream", Pattern::UnevenSizes, 0.02, 1, 3.0, 0.5, 0.73},
                      ClockCase{"HeadlessPump", Pattern::Pumped, 0, 1, 0, 0.5, 0}),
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
    EXPECT_DOUBLE_EQ(mixer.PlaybackTime(voice), 0.75);
    device.Pull(6000);
    EXPECT_DOUBLE_EQ(mixer.PlaybackTime(voice), 1.0 + (6000.0 - 12000.0) / kRate);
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
    auto runTo = [&](double until) {
        while (clock.Now() < until) {
            device.Pull(480);
            clock.Advance(0.01);
        }
    };
    runTo(0.5);
    mixer.SetPaused(voice, true);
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

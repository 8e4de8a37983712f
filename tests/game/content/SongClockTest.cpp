#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/game/content/AudioSourceFixture.h"

namespace audiotest {
namespace {

constexpr double kFirstCallback = 0.01;
constexpr double kSongSeconds = 12;

// A small deterministic generator, so the same uneven patterns run every time.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    double Unit() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 16777216.0;
    }
    int Between(int low, int high) { return low + static_cast<int>(Unit() * (high - low + 1)); }

private:
    std::uint32_t state_;
};

// How the sound card asks for blocks: each block no later than its playhead needs it, except that Stall
// lets it run dry once for 80 ms.
enum class Callbacks { Regular, UnevenSizes, EarlyJitter, Bursts, TinyBlocks, HugeBlocks, Stall };
// How long the game's frames are.
enum class Frames { At60, At120, Jittery };

struct ClockCase {
    const char* name;
    Callbacks callbacks;
    Frames frames;
    double latency;
    double hardwareRate;
    double startTime;
    float playOffset;
};

struct Callback {
    double time;
    int frames;
};

struct Schedule {
    std::vector<Callback> callbacks;
    double stallAt = -1;  // engine time at which the device ran dry
};

Schedule MakeSchedule(Callbacks pattern, double hardwareRate, double duration) {
    Schedule schedule;
    Lcg random(7);
    const double framesPerSecond = kRate * hardwareRate;
    std::int64_t handed = 0;
    double stalled = 0;
    double last = kFirstCallback;
    auto due = [&] { return kFirstCallback + stalled + static_cast<double>(handed) / framesPerSecond; };
    auto add = [&](double time, int frames) {
        last = std::max(time, last);
        schedule.callbacks.push_back({last, frames});
        handed += frames;
    };
    while (due() < duration) {
        switch (pattern) {
            case Callbacks::Regular:
                add(due(), 480);
                break;
            case Callbacks::UnevenSizes:
                add(due(), random.Between(16, 2048));
                break;
            case Callbacks::EarlyJitter:
                add(due() - 0.004 * random.Unit(), random.Between(128, 1024));
                break;
            case Callbacks::Bursts: {
                double at = due();
                for (int k = 0; k < 4; ++k)
                    add(at, 256);
                break;
            }
            case Callbacks::TinyBlocks:
                add(due(), 32);
                break;
            case Callbacks::HugeBlocks:
                add(due() - 0.004 * random.Unit(), 4096);
                break;
            case Callbacks::Stall:
                if (stalled == 0 && due() > 3.0) {
                    schedule.stallAt = due();
                    stalled = 0.08;
                }
                add(due(), 441);
                break;
        }
    }
    return schedule;
}

double NextFrameSeconds(Frames frames, Lcg& random) {
    switch (frames) {
        case Frames::At60:
            return 1.0 / 60;
        case Frames::At120:
            return 1.0 / 120;
        case Frames::Jittery:
            return 0.008 + 0.025 * random.Unit();
    }
    return 1.0 / 60;
}

// The device calls back on its own schedule between the game's frames, as a sound card does.
class SongClockOnDevice : public AudioSourceFixture, public testing::WithParamInterface<ClockCase> {
protected:
    void SetUp() override {
        const ClockCase& c = GetParam();
        InstallAudio(false, c.latency, c.hardwareRate);
        schedule_ = MakeSchedule(c.callbacks, c.hardwareRate, 24);
    }

    void StepFrame() {
        double until = runner_.Clock().Now() + NextFrameSeconds(GetParam().frames, frameRandom_);
        while (next_ < schedule_.callbacks.size() && schedule_.callbacks[next_].time <= until) {
            runner_.Clock().Set(schedule_.callbacks[next_].time);
            device_->Pull(schedule_.callbacks[next_].frames);
            ++next_;
        }
        runner_.Clock().Set(until);
        runner_.Step(0);
    }

    // The song position the listener hears now, read off the mix itself.
    double HeardSongPosition(double startTime) {
        std::int64_t onset = FirstSoundFrame();
        double heard = Heard();
        if (onset < 0 || heard <= static_cast<double>(onset))
            return startTime;
        return (static_cast<double>(SoundFrameAt(onset)) + heard - static_cast<double>(onset)) / kRate;
    }

    Schedule schedule_;
    size_t next_ = 0;
    Lcg frameRandom_{3};
};

// After it settles the song clock stays within 1 ms of what is heard, and it never runs backwards from
// the scheduled call on: through the lead-in, the wait for the first sound and the smoothing.
TEST_P(SongClockOnDevice, FollowsTheHeardSongAndNeverRunsBackwards) {
    const ClockCase& c = GetParam();
    AddBank("song", PositionCodedStereo(static_cast<int>(kSongSeconds * kRate)));
    auto* player = CreatePlayer([](AddressableAudioSource& p) {
        p.clipKey = "song";
        p.useSyncedTimer = true;
    });
    ASSERT_TRUE(RunUntilLoaded(*player, [this] { StepFrame(); }));

    player->SetStartTime(c.startTime);
    player->PlayScheduled(c.playOffset, true);
    const double called = runner_.Clock().Now();
    double previous = player->InternalTime();
    double playingSince = -1;
    double onsetHeardAt = -1;
    double worst = 0;
    int checked = 0;
    while (runner_.Clock().Now() < called + c.playOffset + 4.0) {
        StepFrame();
        const double now = runner_.Clock().Now();
        ASSERT_GE(player->Time(), previous) << "ran backwards at " << now;
        previous = player->Time();
        if (onsetHeardAt < 0 && FirstSoundFrame() >= 0 && Heard() > static_cast<double>(FirstSoundFrame()))
            onsetHeardAt = now;
        if (!player->IsPlaying())
            continue;
        if (playingSince < 0)
            playingSince = now;
        const bool settled = now > playingSince + 1.0;
        const bool nearStall =
            schedule_.stallAt >= 0 && now > schedule_.stallAt - 0.05 && now < schedule_.stallAt + 1.2;
        if (!settled || nearStall)
            continue;
        double error = player->Time() - HeardSongPosition(c.startTime);
        worst = std::max(worst, std::fabs(error));
        ASSERT_LE(std::fabs(error), 0.001) << "at " << now;
        ++checked;
    }
    EXPECT_GT(checked, 100);
    // The sound starts at the start time, about playOffset after the call.
    ASSERT_GE(FirstSoundFrame(), 0);
    EXPECT_EQ(SoundFrameAt(FirstSoundFrame()), std::llround(c.startTime * kRate));
    EXPECT_GE(onsetHeardAt, called + c.playOffset);
    EXPECT_LE(onsetHeardAt, called + c.playOffset + c.latency + 0.15);
    RecordProperty("worst_error_us", std::to_string(worst * 1e6));
}

INSTANTIATE_TEST_SUITE_P(
    CallbackPatterns, SongClockOnDevice,
    testing::Values(ClockCase{"Regular", Callbacks::Regular, Frames::At60, 0, 1, 0, 3},
                    ClockCase{"RegularWithLatency", Callbacks::Regular, Frames::At60, 0.02, 1, 0, 3},
                    ClockCase{"UnevenSizes", Callbacks::UnevenSizes, Frames::At60, 0.02, 1, 1.5, 3},
                    ClockCase{"UnevenSizesUnevenFrames", Callbacks::UnevenSizes, Frames::Jittery, 0.02, 1, 0,
                              2},
                    ClockCase{"EarlyJitter", Callbacks::EarlyJitter, Frames::At60, 0.03, 1, 0, 3},
                    ClockCase{"EarlyJitterAt120", Callbacks::EarlyJitter, Frames::At120, 0.01, 1, 4.03, 1},
                    ClockCase{"Bursts", Callbacks::Bursts, Frames::At60, 0.01, 1, 0, 3},
                    ClockCase{"BurstsUnevenFrames", Callbacks::Bursts, Frames::Jittery, 0.01, 1, 2.25, 0.5},
                    ClockCase{"TinyBlocks", Callbacks::TinyBlocks, Frames::At60, 0.005, 1, 0, 3},
                    ClockCase{"HugeBlocks", Callbacks::HugeBlocks, Frames::At60, 0.1, 1, 0, 3},
                    ClockCase{"FastSoundCard", Callbacks::UnevenSizes, Frames::At60, 0.02, 1.0002, 0, 3},
                    ClockCase{"SlowSoundCard", Callbacks::EarlyJitter, Frames::At60, 0.02, 0.9998, 0, 3},
                    ClockCase{"StallWhilePlaying", Callbacks::Stall, Frames::At60, 0.02, 1, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace audiotest

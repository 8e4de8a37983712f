/*
 * Runs the synchronised song clock against a simulated sound card and measures it by the song
 * position decoded from the mix. The fixture makes a callback schedule for the case; each frame
 * then delivers the callbacks that are due, at their own times, before the game is stepped at the
 * frame's end. The test loop checks after each frame that the clock has not gone back, and once it
 * has settled also how far it is from what is heard.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/game/content/AudioSourceFixture.h"
#include "tests/support/AudioCallbacks.h"

namespace audiotest {
namespace {

constexpr double kFirstCallback = 0.01;
// The case that starts at 4.03 s plays about 4 s more and ends near 8, so the song outlasts the
// run.
constexpr double kSongSeconds = 12;

using test_support::CallbackPattern;
using test_support::Lcg;

// How long the game's frames are.
enum class Frames { At60, At120, Jittery };

// One row of the table. Latency, start time and offset are in seconds, while hardwareRate is a
// factor: 1.0002 is a card running 0.02 % fast.
struct ClockCase {
    const char* name;
    CallbackPattern callbacks;
    Frames frames;
    double latency;
    double hardwareRate;
    double startTime;
    float playOffset;
};

double NextFrameSeconds(Frames frames, Lcg& random) {
    switch (frames) {
        case Frames::At60:
            return 1.0 / 60;
        case Frames::At120:
            return 1.0 / 120;
        case Frames::Jittery:
            return 0.008 + 0.025 * random.Unit();
    }
    // Reached only by a value outside the enum, as the switch returns for each named one.
    return 1.0 / 60;
}

// The device calls back on its own schedule between the game's frames, as a sound card does.
class SongClockOnDevice : public AudioSourceFixture, public testing::WithParamInterface<ClockCase> {
protected:
    void SetUp() override {
        const ClockCase& c = GetParam();
        InstallAudio(false, c.latency, c.hardwareRate);
        test_support::CallbackScheduleParams params;
        params.sampleRate = kRate;
        params.hardwareRate = c.hardwareRate;
        params.firstCallback = kFirstCallback;
        // Has to cover the loading frames and the longest run, an offset of 3 s plus 4 s of
        // checking.
        params.duration = 24;
        params.stallAfter = 3;
        // This seed and the one in frameRandom_ are fixed, so a failing case can be repeated
        // exactly.
        params.seed = 7;
        schedule_ = test_support::MakeCallbackSchedule(c.callbacks, params);
    }

    // The clock is set to each callback's own time before the pull, so the device sees the call
    // when the schedule says. It then moves to the frame's end by hand, which is why the step is
    // given a length of 0: a real length would count the frame twice.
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
        // The song frame found at the onset plus the frames heard since. At a rate of 48000, for
        // example, an onset carrying song frame 72000 with 2400 frames heard after it gives 1.55
        // s.
        return (static_cast<double>(SoundFrameAt(onset)) + heard - static_cast<double>(onset)) / kRate;
    }

    test_support::CallbackSchedule schedule_;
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
    // Loading goes through StepFrame too, so the device keeps to its schedule before the song is
    // asked for.
    ASSERT_TRUE(RunUntilLoaded(*player, [this] { StepFrame(); }));

    player->SetStartTime(c.startTime);
    player->PlayScheduled(c.playOffset, true);
    const double called = runner_.Clock().Now();
    // Starts from the lead-in value set by the call, so the very first frame is checked as well.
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
        // A stall is left out of the accuracy check from 50 ms before it to 1.2 s after. The check
        // for running backwards comes earlier in the loop and still applies there.
        const bool nearStall =
            schedule_.stallAt >= 0 && now > schedule_.stallAt - 0.05 && now < schedule_.stallAt + 1.2;
        if (!settled || nearStall)
            continue;
        double error = player->Time() - HeardSongPosition(c.startTime);
        worst = std::max(worst, std::fabs(error));
        ASSERT_LE(std::fabs(error), 0.001) << "at " << now;
        ++checked;
    }
    // Guards against a run in which the skips above left next to nothing to measure.
    EXPECT_GT(checked, 100);
    // The sound starts at the start time, about playOffset after the call.
    ASSERT_GE(FirstSoundFrame(), 0);
    EXPECT_EQ(SoundFrameAt(FirstSoundFrame()), std::llround(c.startTime * kRate));
    EXPECT_GE(onsetHeardAt, called + c.playOffset);
    // The 0.15 s on top of the latency has to take in the 60 ms of extra lead as well as the steps
    // of blocks and frames.
    EXPECT_LE(onsetHeardAt, called + c.playOffset + c.latency + 0.15);
    // In microseconds, so the limit of 1 ms corresponds to 1000.
    RecordProperty("worst_error_us", std::to_string(worst * 1e6));
}

// The numbers in a row are latency, hardware rate, start time and play offset. The row's name
// becomes part of the test name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    CallbackPatterns, SongClockOnDevice,
    testing::Values(
        ClockCase{"Regular", CallbackPattern::Regular, Frames::At60, 0, 1, 0, 3},
        ClockCase{"RegularWithLatency", CallbackPattern::Regular, Frames::At60, 0.02, 1, 0, 3},
        // Heard later than the 60 ms lead: the clock holds instead of stepping back.
        ClockCase{"LateOutput", CallbackPattern::Regular, Frames::At60, 0.15, 1, 0, 3},
        ClockCase{"UnevenSizes", CallbackPattern::UnevenSizes, Frames::At60, 0.02, 1, 1.5, 3},
        ClockCase{"UnevenSizesUnevenFrames", CallbackPattern::UnevenSizes, Frames::Jittery, 0.02, 1, 0, 2},
        ClockCase{"EarlyJitter", CallbackPattern::EarlyJitter, Frames::At60, 0.03, 1, 0, 3},
        ClockCase{"EarlyJitterAt120", CallbackPattern::EarlyJitter, Frames::At120, 0.01, 1, 4.03, 1},
        ClockCase{"Bursts", CallbackPattern::Bursts, Frames::At60, 0.01, 1, 0, 3},
        ClockCase{"BurstsUnevenFrames", CallbackPattern::Bursts, Frames::Jittery, 0.01, 1, 2.25, 0.5},
        ClockCase{"TinyBlocks", CallbackPattern::TinyBlocks, Frames::At60, 0.005, 1, 0, 3},
        ClockCase{"HugeBlocks", CallbackPattern::HugeBlocks, Frames::At60, 0.1, 1, 0, 3},
        ClockCase{"FastSoundCard", CallbackPattern::UnevenSizes, Frames::At60, 0.02, 1.0002, 0, 3},
        ClockCase{"SlowSoundCard", CallbackPattern::EarlyJitter, Frames::At60, 0.02, 0.9998, 0, 3},
        ClockCase{"StallWhilePlaying", CallbackPattern::Stall, Frames::At60, 0.02, 1, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace audiotest

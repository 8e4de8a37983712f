/*
 * Compares the player's song clock with a small model of its rules, and checks unscheduled play,
 * pausing and the end of a sound directly. In a comparison the runner steps one frame, the
 * millisecond reading is rebuilt from the mixed output, and the model gets it together with the
 * play state left by the frame before. Both clocks must then agree to 1e-9, so the readings have
 * to be rounded just as the player's are.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tests/game/content/AudioSourceFixture.h"

namespace audiotest {
namespace {

// The rules of the synchronised song clock, written out as they are stated for the game (and with the
// clock held rather than run backwards): fed the same millisecond readings of the heard position, the
// player must give the same clock frame by frame.
struct SongClockRules {
    // Counts frame time from the scheduled call, or from the first playing frame when there is no
    // lead-in.
    double internalTime = 0;
    // A value of -100 means not set yet; the comparisons with -99 test for that without needing
    // exact equality.
    double startSynced = -100;
    double startFlagSynced = -100;
    double finalTime = -100;
    // The reading smoothed once; finalTime follows this value and not the raw reading.
    double averageTarget = 0;
    bool timeBeforePlay = false;
    // Schedule leaves this alone, since the next Frame overwrites it with internalTime.
    double time = 0;

    void Schedule(double startTime, double playOffset, bool beforePlay) {
        timeBeforePlay = beforePlay;
        // With a lead-in the count starts below the start time by the offset plus 60 ms: a start
        // at 0.25 with offset 0.5 gives -0.31, which reaches 0.25 after 0.56 s.
        internalTime = startTime - (beforePlay ? playOffset + 0.06 : 0);
        startSynced = startFlagSynced = finalTime = -100;
    }

    // Once playing, it notes the first reading, waits for a different one, then waits until the
    // reading is half a frame from that one before it blends. Until then the clock shows
    // internalTime.
    void Frame(double r, double dt, bool isPlaying) {
        if (timeBeforePlay)
            internalTime += dt;
        if (isPlaying) {
            if (startSynced < -99) {
                startSynced = r;
                timeBeforePlay = true;
                // Without a lead-in this is the first step of the count, as the flag was still
                // false at the top of the frame.
                internalTime += dt;
            } else if (startFlagSynced < -99 && std::fabs(startSynced - r) > 1e-6) {
                startFlagSynced = r;
            }
            if (startSynced >= -99 && startFlagSynced >= -99 && std::fabs(r - startFlagSynced) >= 0.5 * dt) {
                if (finalTime < -99) {
                    // Seeded one frame back because the blend below adds dt again.
                    finalTime = internalTime - dt;
                    averageTarget = r;
                }
                // Each frame the target moves a third of the way to the reading, and finalTime a
                // fifth of the way to the target. With target 1.0, dt 0.016 and reading 1.04 the
                // new target is (1.016 + 0.52) / 1.5 = 1.024.
                averageTarget = (averageTarget + dt + 0.5 * r) / 1.5;
                finalTime = (finalTime + dt + 0.25 * averageTarget) / 1.25;
                // If the blend gives 0.98 after 1.0 was shown, the clock stays at 1.0.
                time = std::max(finalTime, time);
                return;
            }
        }
        time = internalTime;
    }
};

// Half a frame of latency keeps every heard position off whole milliseconds, so the readings of the
// player and of these rules cannot fall on different sides of one.
class SongClockRulesTest : public AudioSourceFixture {
protected:
    void SetUp() override { InstallAudio(true, 0.5 / kRate); }

    AddressableAudioSource* LoadedSong(bool synced) {
        AddBank("song", PositionCodedStereo(4 * kRate));
        auto* player = CreatePlayer([synced](AddressableAudioSource& p) {
            p.clipKey = "song";
            p.useSyncedTimer = synced;
        });
        EXPECT_TRUE(RunUntilLoaded(*player));
        return player;
    }

    // What the mixer reports of the heard position, in whole milliseconds read in single precision.
    float HeardReading(double startTime) {
        // A negative onset means that no sound has been mixed, and the reading stays at the start
        // time. Sound that is mixed but not heard yet gives a negative difference, which the
        // maximum turns into zero.
        std::int64_t onset = FirstSoundFrame();
        double frames = startTime * kRate;
        if (onset >= 0)
            frames += std::max(Heard() - static_cast<double>(onset), 0.0);
        auto ms = static_cast<std::int64_t>(frames / kRate * 1000.0);
        // The division has to be in float: near 0.3 that can be off by about 1.5e-8, more than the
        // 1e-9 the comparison allows.
        return static_cast<float>(ms) / 1000.0f;
    }

    // Frames handed to the device since the voice was started at `pulledAtStart`, as whole milliseconds.
    double PlainReading(std::int64_t pulledAtStart, double startTime) const {
        double frames = startTime * kRate + static_cast<double>(device_->FramesPulled() - pulledAtStart);
        double seconds = frames / kRate;
        // Truncated, not rounded: 0.5166 s reads as 0.516.
        return static_cast<double>(static_cast<std::int64_t>(seconds * 1000.0)) / 1000;
    }
};

TEST_F(SongClockRulesTest, ScheduledPlayCountsThroughTheLeadInThenBlendsInTheHeardPosition) {
    auto* player = LoadedSong(true);
    const double dt = runner_.FrameSeconds();
    player->SetStartTime(0.25);
    player->PlayScheduled(0.5, true);
    EXPECT_DOUBLE_EQ(player->InternalTime(), 0.25 - 0.56);

    SongClockRules rules;
    rules.Schedule(0.25, 0.5, true);
    bool wasPlaying = false;
    int leadInFrames = 0;
    int smoothedFrames = 0;
    for (int frame = 0; frame < 160; ++frame) {
        runner_.Step();
        // The model takes the state from the end of the previous step, so it starts its playing
        // rules one frame after IsPlaying first turns true.
        rules.Frame(HeardReading(0.25), dt, wasPlaying);
        ASSERT_NEAR(player->Time(), rules.time, 1e-9) << "frame " << frame;
        if (!wasPlaying) {
            ++leadInFrames;
            EXPECT_NEAR(player->Time(), 0.25 - 0.56 + leadInFrames * dt, 1e-12);
        }
        if (rules.finalTime >= -99)
            ++smoothedFrames;
        wasPlaying = player->IsPlaying();
    }
    // IsPlaying comes 0.56 s after the call; the smoothing begins once the reading has moved.
    EXPECT_EQ(leadInFrames, static_cast<int>(std::ceil(0.56 / dt)));
    EXPECT_GT(smoothedFrames, 100);
    EXPECT_NEAR(player->Time(), HeardReading(0.25), 0.001);
}

TEST_F(SongClockRulesTest, AResumeWithoutTimeBeforePlayStandsUntilTheSoundIsPlaying) {
    auto* player = LoadedSong(true);
    const double dt = runner_.FrameSeconds();
    player->SetStartTime(1.0);
    player->PlayScheduled(0.5, false);
    SongClockRules rules;
    rules.Schedule(1.0, 0.5, false);
    bool wasPlaying = false;
    for (int frame = 0; frame < 120; ++frame) {
        runner_.Step();
        rules.Frame(HeardReading(1.0), dt, wasPlaying);
        ASSERT_NEAR(player->Time(), rules.time, 1e-9) << "frame " << frame;
        if (!wasPlaying) {
            EXPECT_DOUBLE_EQ(player->Time(), 1.0);
        }
        wasPlaying = player->IsPlaying();
    }
    // Makes sure the loop got past the standing clock and also compared frames with sound.
    EXPECT_TRUE(wasPlaying);
}

TEST_F(SongClockRulesTest, AnUnscheduledPlayReadsThePlainPlaybackTime) {
    for (bool synced : {true, false}) {
        SCOPED_TRACE(synced ? "synced timer" : "plain timer");
        auto* player = LoadedSong(synced);
        player->SetStartTime(0.5);
        std::int64_t pulled = device_->FramesPulled();
        player->Play();
        for (int frame = 0; frame < 30; ++frame) {
            runner_.Step();
            ASSERT_DOUBLE_EQ(player->Time(), PlainReading(pulled, 0.5)) << "frame " << frame;
        }
        // The comparison above would also hold if neither side moved, so this asks for at least 25
        // of the 30 frames.
        EXPECT_GT(player->Time(), 0.5 + 25 * runner_.FrameSeconds());
        engine::GameObject::Destroy(&player->GetGameObject());
        runner_.Step();
    }
}

TEST_F(SongClockRulesTest, AfterAPauseTheClockShowsTheStartTimeOrZero) {
    for (bool synced : {true, false}) {
        SCOPED_TRACE(synced ? "synced timer" : "plain timer");
        auto* player = LoadedSong(synced);
        player->SetStartTime(2.0);
        player->PlayScheduled(0.25, true);
        runner_.RunFor(1.0);
        ASSERT_TRUE(player->IsPlaying());
        // The lead-in takes 0.31 s of the 1 s run, which leaves the clock near 2.69.
        EXPECT_GT(player->Time(), 2.5);
        player->Pause();
        runner_.Step();
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_FALSE(player->InternalPlayFlag());
        EXPECT_DOUBLE_EQ(player->Time(), synced ? 2.0 : 0.0);
        EXPECT_TRUE(player->LoadOver());
        engine::GameObject::Destroy(&player->GetGameObject());
        runner_.Step();
    }
}

TEST_F(SongClockRulesTest, ThePlainTimerNoticesTheEndOfTheSound) {
    AddBank("short", ConstantStereo(kRate / 4, 0.25f));
    auto* player = CreatePlayer([](AddressableAudioSource& p) { p.clipKey = "short"; });
    ASSERT_TRUE(RunUntilLoaded(*player));
    player->Play();
    const double played = runner_.Clock().Now();
    runner_.Step();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(runner_.RunUntil([&] { return !player->IsPlaying(); }, 60));
    // Nothing called Pause, so the flag can only have dropped because the player saw the sound
    // end.
    EXPECT_FALSE(player->InternalPlayFlag());
    EXPECT_NEAR(runner_.Clock().Now() - played, 0.25, 0.05);
}

}  // namespace
}  // namespace audiotest

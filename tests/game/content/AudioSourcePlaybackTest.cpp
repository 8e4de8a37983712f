/*
 * Checks when a player's sound starts, which part of the sound is heard, how loud it is and what
 * is left after it ends. Tests load "song", call the player, step the engine and measure the
 * device's output against engine time. Position-coded sounds serve the timing, start position and
 * loop tests, since each output sample names its source frame; constant sounds serve the fades,
 * where the output level is the gain times 0.5. The last tests cover players that destroy
 * themselves when playback is over and a player that has no key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "game/content/AssetStore.h"
#include "tests/game/content/AudioSourceFixture.h"

namespace audiotest {
namespace {

class AudioSourcePlaybackTest : public AudioSourceFixture {
protected:
    // "song" must be registered before this is called, by a derived SetUp or by the test itself.
    // The key is set first, so the caller's settings may still replace it.
    AddressableAudioSource* LoadedPlayer(const std::function<void(AddressableAudioSource&)>& settings = {}) {
        auto* player = CreatePlayer([&](AddressableAudioSource& p) {
            p.clipKey = "song";
            if (settings)
                settings(p);
        });
        EXPECT_TRUE(RunUntilLoaded(*player));
        return player;
    }

    // Steps until sound is heard; the engine time then, or -1.
    double RunUntilHeard(int maxFrames = 120) {
        // The condition is tested at frame granularity, so the returned time can lie up to a frame
        // after the real onset. A timeout gives -1, which callers rule out by checking for a time
        // of at least 0.
        return runner_.RunUntil([this] { return HearsSound(); }, maxFrames) ? runner_.Clock().Now() : -1;
    }
    // Steps until the player reports playing; the engine time then, or -1.
    double RunUntilPlaying(AddressableAudioSource& player, int maxFrames) {
        return runner_.RunUntil([&] { return player.IsPlaying(); }, maxFrames) ? runner_.Clock().Now() : -1;
    }
};

class PositionCodedPlaybackTest : public AudioSourcePlaybackTest {
protected:
    void SetUp() override {
        AudioSourcePlaybackTest::SetUp();
        // Four seconds leave enough sound after the latest start time used, 1.5 s, for it to be
        // still playing when the tests look at it.
        AddBank("song", PositionCodedStereo(4 * kRate));
    }
};

TEST_F(PositionCodedPlaybackTest, PlaysFromTheStartTimePausesKeepingTheBankAndStopsGivingItBack) {
    auto* player = LoadedPlayer();
    player->SetStartTime(1.2345);
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->CurrentStatus(), AddressableAudioSource::Status::Playing);
    double called = runner_.Clock().Now();
    EXPECT_LE(RunUntilHeard() - called, 0.05);
    // The start time goes to the mixer in whole milliseconds.
    EXPECT_EQ(SoundFrameAt(FirstSoundFrame()), 1234 * kRate / 1000);

    player->Pause();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->CurrentStatus(), AddressableAudioSource::Status::Paused);
    runner_.Steps(4);
    EXPECT_FALSE(HearsSound());
    EXPECT_EQ(mixer_->ActiveVoiceCount(), 0);
    EXPECT_TRUE(player->LoadOver());

    // Silence has been confirmed just before, so the next onset found belongs to the second Play
    // and not to the tail of the first.
    ForgetSound();
    player->Play();
    EXPECT_GE(RunUntilHeard(), 0);
    // Play after Pause begins at the start time again, not at the position where the sound was
    // paused.
    EXPECT_EQ(SoundFrameAt(FirstSoundFrame()), 1234 * kRate / 1000);

    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Clip(), "");
    EXPECT_FALSE(AssetStore::IsLive("song"));
    runner_.Steps(4);
    EXPECT_FALSE(HearsSound());
    // Stop has cleared the key, so this Play has nothing to start and no voice appears.
    player->Play();
    runner_.Steps(4);
    EXPECT_EQ(mixer_->ActiveVoiceCount(), 0);
}

// playOffset and startTime are in seconds; timeBeforePlay decides whether the clock starts ahead
// of startTime or exactly at it.
struct ScheduleCase {
    const char* name;
    float playOffset;
    bool timeBeforePlay;
    double startTime;
};

class ScheduledPlayTest : public PositionCodedPlaybackTest,
                          public testing::WithParamInterface<ScheduleCase> {};

// The sound starts playOffset after the call at the start time, and the player reports playing
// playOffset + 0.06 s after it handed the sound to the mixer (at once, or for an offset beyond the longest
// pre-delay that much later). With timeBeforePlay the clock starts playOffset + 0.06 s before the start
// time.
TEST_P(ScheduledPlayTest, StartsTheSoundPlayOffsetAfterTheCall) {
    const ScheduleCase& c = GetParam();
    auto* player = LoadedPlayer([](AddressableAudioSource& p) { p.useSyncedTimer = true; });
    player->SetStartTime(c.startTime);
    player->PlayScheduled(c.playOffset, c.timeBeforePlay);
    const double called = runner_.Clock().Now();
    // For "LevelStart" the clock begins at 0 - 3.06 = -3.06, for "Short" at 0.25 - 0.56 = -0.31,
    // and for "Resume" right at 1.5.
    EXPECT_DOUBLE_EQ(player->InternalTime(), c.startTime - (c.timeBeforePlay ? c.playOffset + 0.06 : 0.0));
    EXPECT_TRUE(player->InternalPlayFlag());
    EXPECT_FALSE(player->IsPlaying());

    // The wait is limited to one second more than the offset: an offset of 3 allows 4 * 64 = 256
    // frames.
    const int frames = static_cast<int>((c.playOffset + 1) / runner_.FrameSeconds());
    double heard = RunUntilHeard(frames);
    EXPECT_GE(heard - called, c.playOffset);
    EXPECT_LE(heard - called, c.playOffset + 0.05);
    EXPECT_EQ(SoundFrameAt(FirstSoundFrame()), std::llround(c.startTime * kRate));
    // Only the offset of 12 goes beyond 9.99: that sound is handed over 2.01 s after the call, and
    // the player reports playing at 2.01 + 12.06 = 14.07 s, about two seconds after the sound is
    // first heard. The shorter offsets are handed over at once.
    const double handed = std::max(c.playOffset - 9.99, 0.0);
    double playing = RunUntilPlaying(*player, static_cast<int>((handed + 1) / runner_.FrameSeconds()));
    EXPECT_GE(playing - called, handed + c.playOffset + 0.06);
    EXPECT_LE(playing - called, handed + c.playOffset + 0.06 + 2 * runner_.FrameSeconds());
}

INSTANTIATE_TEST_SUITE_P(Offsets, ScheduledPlayTest,
                         testing::Values(ScheduleCase{"LevelStart", 3, true, 0},
                                         ScheduleCase{"Resume", 3, false, 1.5},
                                         ScheduleCase{"Short", 0.5, true, 0.25},
                                         ScheduleCase{"BeyondTheLongestPreDelay", 12, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bank that arrives after the scheduled moment would ask for a negative pre-delay: the sound then
// starts at once.
TEST_F(PositionCodedPlaybackTest, ABankLoadedAfterTheScheduledMomentStartsAtOnce) {
    content_->SetHold(Kind::Load, true);
    auto* player = CreatePlayer([](AddressableAudioSource& p) {
        p.clipKey = "song";
        p.useSyncedTimer = true;
    });
    runner_.Step();
    player->PlayScheduled(0.25, true);
    // The scheduled moment, 0.25 s after the call, passes while the bank is still held back, and
    // nothing may sound.
    runner_.RunFor(1.0);
    EXPECT_EQ(FirstSoundFrame(), -1);
    content_->Finish(Kind::Load);
    ASSERT_TRUE(RunUntilLoaded(*player));
    const double loaded = runner_.Clock().Now();
    double heard = RunUntilHeard();
    ASSERT_GE(heard, 0);
    EXPECT_LE(heard - loaded, 0.05);
    // The late sound is not advanced to catch up: it starts from its first frame.
    EXPECT_EQ(SoundFrameAt(FirstSoundFrame()), 0);
    double playing = RunUntilPlaying(*player, 60);
    // The delay before the player reports playing counts from the handover, here the moment of
    // loading: 0.25 + 0.06 = 0.31 s.
    EXPECT_NEAR(playing - loaded, 0.31, 0.05);
}

TEST_F(AudioSourcePlaybackTest, ALoopingSoundWrapsUntilTheLoopIsTurnedOff) {
    // 12000 frames last a quarter of a second, so the 64 steps below, one second in all, cover
    // four passes.
    AddBank("song", PositionCodedStereo(kRate / 4));
    auto* player = LoadedPlayer([](AddressableAudioSource& p) { p.clipLoop = true; });
    player->Play();
    ASSERT_GE(RunUntilHeard(), 0);
    int wraps = 0;
    std::int64_t last = -1;
    for (int frame = 0; frame < 64; ++frame) {
        runner_.Step();
        std::int64_t now = SoundFrameAt(static_cast<std::int64_t>(Heard()) - 1);
        // A step advances 750 frames, far less than a pass, so the position drops only when the
        // sound wraps. At least three wraps are asked for, as the window need not line up with the
        // passes.
        if (now < last)
            ++wraps;
        last = now;
    }
    EXPECT_GE(wraps, 3);
    EXPECT_TRUE(player->IsPlaying());

    player->SetLoop(false);
    player->UpdateAll();
    // At most one pass, 16 frames, is left to play once the loop is off, so 32 frames are ample.
    EXPECT_TRUE(runner_.RunUntil([&] { return !player->IsPlaying(); }, 32));
    runner_.Steps(3);
    EXPECT_FALSE(HearsSound());
}

class ConstantPlaybackTest : public AudioSourcePlaybackTest {
protected:
    void SetUp() override {
        AudioSourcePlaybackTest::SetUp();
        // Eight seconds outlast every fade tested here, so a drop in level comes from the player
        // and not from the end of the sound.
        AddBank("song", ConstantStereo(8 * kRate, 0.5f));
    }
};

// The output glides from 0 to the volume over the fade-in; the stored volume never changes.
TEST_F(ConstantPlaybackTest, FadeInRaisesTheOutputAndKeepsTheStoredVolume) {
    auto* player = LoadedPlayer([](AddressableAudioSource& p) { p.fadeInTime = 1; });
    player->SetVolume(0.8f);
    // Playing three times shows that each fade starts from 0 again and that the volume does not
    // shrink from one play to the next.
    for (int play = 0; play < 3; ++play) {
        player->Play();
        // 64 frames of glide are followed by 16 at the full level. Frame 33 expects 0.5 * 0.8 * 32
        // / 64 = 0.2, and from frame 65 on it is 0.4.
        for (int frame = 1; frame <= 80; ++frame) {
            runner_.Step();
            // What the fade set in the previous frame is rendered at this frame's start.
            float expected = 0.5f * 0.8f * std::fmin((frame - 1) / 64.0f, 1.0f);
            ASSERT_NEAR(LastRenderedLevel(), expected, 1e-4) << "play " << play << " frame " << frame;
        }
        EXPECT_FLOAT_EQ(player->Volume(), 0.8f);
        player->Pause();
        runner_.Steps(2);
    }
}

TEST_F(ConstantPlaybackTest, FadeOutOnPauseLowersTheOutputThenStopsKeepingTheBank) {
    auto* player = LoadedPlayer([](AddressableAudioSource& p) { p.fadeOutTime = 0.5f; });
    player->Play();
    runner_.Steps(4);
    player->Pause();
    for (int frame = 1; frame <= 32; ++frame) {
        runner_.Step();
        // The rendered level trails the fade by one frame: frame 17 expects 0.5 * (1 - 16 / 32) =
        // 0.25.
        float expected = 0.5f * (1 - (frame - 1) / 32.0f);
        ASSERT_NEAR(LastRenderedLevel(), expected, 1e-4) << "frame " << frame;
        // The player counts as playing during the whole fade and stops in its last frame, the
        // 32nd.
        ASSERT_EQ(player->IsPlaying(), frame < 32) << "frame " << frame;
    }
    runner_.Steps(3);
    EXPECT_FALSE(HearsSound());
    EXPECT_FLOAT_EQ(player->Volume(), 1.0f);
    EXPECT_TRUE(player->LoadOver());
    EXPECT_EQ(player->Clip(), "song");

    player->Play();
    runner_.Steps(3);
    // Full level again at once: the finished fade-out must leave no reduced gain behind for the
    // next play.
    EXPECT_NEAR(LastRenderedLevel(), 0.5f, 1e-4);
    player->Stop();
    // Stop fades out as well, so the key is checked only after 0.6 s, once the 0.5 s fade has run
    // out.
    runner_.RunFor(0.6);
    EXPECT_EQ(player->Clip(), "");
    EXPECT_FALSE(AssetStore::IsLive("song"));
}

// destroyedAfter is the sum of the two delays, since killTime starts counting when the fade-out is
// over: 0.5 + 0.25 = 0.75 s.
struct KillCase {
    const char* name;
    bool stop;  // else pause
    float fadeOutTime;
    float killTime;
    double destroyedAfter;
};

class KillOnOverTest : public ConstantPlaybackTest, public testing::WithParamInterface<KillCase> {};

TEST_P(KillOnOverTest, DestroysThePlayerWhenItsPlaybackIsOver) {
    const KillCase& c = GetParam();
    auto* player = LoadedPlayer([&](AddressableAudioSource& p) {
        p.killOnOver = true;
        p.fadeOutTime = c.fadeOutTime;
        p.killTime = c.killTime;
    });
    // The reference turns false when the player is destroyed; the raw pointer must not be used
    // after that.
    engine::Ref<AddressableAudioSource> ref(player);
    player->Play();
    runner_.Steps(2);
    const double called = runner_.Clock().Now();
    if (c.stop) {
        player->Stop();
    } else {
        player->Pause();
    }
    // 120 frames are 1.875 s, more than twice the longest ending of 0.75 s.
    ASSERT_TRUE(runner_.RunUntil([&] { return !ref; }, 120));
    EXPECT_NEAR(runner_.Clock().Now() - called, c.destroyedAfter, 2 * runner_.FrameSeconds());
    EXPECT_FALSE(AssetStore::IsLive("song"));
    EXPECT_EQ(mixer_->ActiveVoiceCount(), 0);
    // The ending and the destruction both have reason to give the bank back, but the handle may be
    // released only once.
    EXPECT_FALSE(log_.Contains(engine::LogLevel::Warning, "is already released"));
}

INSTANTIATE_TEST_SUITE_P(Endings, KillOnOverTest,
                         testing::Values(KillCase{"Stop", true, 0, 0, 0},
                                         KillCase{"StopWithFadeOut", true, 0.5f, 0, 0.5},
                                         KillCase{"StopWithFadeOutAndDelay", true, 0.5f, 0.25f, 0.75},
                                         KillCase{"PauseWithFadeOut", false, 0.25f, 0, 0.25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourcePlaybackTest, StoppingAPlayerWithoutAKeyChangesOnlyTheClockFlags) {
    auto* player = CreatePlayer([](AddressableAudioSource& p) { p.killOnOver = true; });
    engine::Ref<AddressableAudioSource> ref(player);
    runner_.Step();
    player->PlayScheduled(1, true);
    // The playing flag is forced on because there is no sound to set it; that makes it visible
    // that Stop leaves the flag alone.
    player->SetIsPlaying(true);
    player->SetVolume(0.4f);
    EXPECT_TRUE(player->InternalPlayFlag());
    player->Stop();
    EXPECT_FALSE(player->InternalPlayFlag());
    EXPECT_DOUBLE_EQ(player->InternalTime(), 0);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FLOAT_EQ(player->Volume(), 0.4f);
    runner_.Steps(2);
    // killOnOver does not apply here: without a key no playback ends, so the player must survive
    // its own Stop.
    EXPECT_TRUE(ref);
    EXPECT_EQ(mixer_->ActiveVoiceCount(), 0);
}

}  // namespace
}  // namespace audiotest

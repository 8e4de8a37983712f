/*
 * Checks how a player starts sounds on a mixer and what the returned playbacks report. The fixture
 * joins a simulated clock, a mixer with 16 voices and a virtual device, and a test moves the sound
 * on by pulling an exact number of frames. Settings apply to sounds started afterwards, while
 * UpdateAll carries them to sounds already playing.
 */
#include "engine/audio/AudioPlayer.h"

#include <gtest/gtest.h>

#include "engine/audio/VirtualAudioDevice.h"
#include "tests/engine/audio/AudioTestSignals.h"

namespace engine::audio {
namespace {

using testing::Bank;
using testing::ConstantStereo;

constexpr int kRate = 48000;

class AudioPlayerTest : public ::testing::Test {
protected:
    // Output is interleaved, so the last two samples are the left and right of the last frame. At
    // least one frame must have been pulled.
    float LastLeft() { return device.Output()[device.Output().size() - 2]; }

    SimulatedClock clock;
    Mixer mixer{clock, {kRate, 16}};
    VirtualAudioDevice device{mixer, clock, {0, 1, true}};
    AudioPlayer player{mixer};
};

TEST_F(AudioPlayerTest, StartUsesTheSettingsInMilliseconds) {
    player.SetBank(Bank(ConstantStereo(kRate * 2, 0.5f, 0.5f)));
    player.SetStartTimeMs(1500);
    player.SetPreDelayMs(250);
    player.SetVolume(0.5f);
    Playback playback = player.Start();
    ASSERT_TRUE(playback.IsValid());
    EXPECT_EQ(playback.SyncedTimeMs(), 1500);
    // TimeMs counts through the pre-delay, 1500 - 250, while the synced time waits at the start
    // position.
    EXPECT_EQ(playback.TimeMs(), 1250);
    // 250 ms at 48000 Hz is exactly 12000 frames.
    device.Pull(12000);
    EXPECT_EQ(LastLeft(), 0.0f);  // still in the pre-delay
    device.Pull(1000);
    EXPECT_EQ(LastLeft(), 0.25f);
    EXPECT_EQ(playback.TimeMs(), 1520);  // 1500 + 1000 frames, truncated
}

TEST_F(AudioPlayerTest, UpdateAllReachesSoundsAlreadyPlaying) {
    player.SetBank(Bank(ConstantStereo(kRate, 0.25f, 0.25f)));
    Playback first = player.Start();
    Playback second = player.Start();
    device.Pull(100);
    EXPECT_EQ(LastLeft(), 0.5f);
    player.SetVolume(0.2f);
    device.Pull(1000);
    EXPECT_EQ(LastLeft(), 0.5f);  // settings alone do not touch playing sounds
    player.UpdateAll();
    device.Pull(1000);
    // Two sounds of 0.25 at volume 0.2 add up to 0.1.
    EXPECT_FLOAT_EQ(LastLeft(), 0.1f);
    EXPECT_FALSE(first.IsRemoved());
    EXPECT_FALSE(second.IsRemoved());
}

TEST_F(AudioPlayerTest, UpdateAllAppliesLoop) {
    player.SetBank(Bank(ConstantStereo(1000, 0.5f, 0.5f)));
    Playback playback = player.Start();
    player.SetLoop(true);
    player.UpdateAll();
    // Three times the length of the bank, so without the loop the sound would have ended.
    device.Pull(3000);
    EXPECT_FALSE(playback.IsRemoved());
    EXPECT_EQ(LastLeft(), 0.5f);
}

TEST_F(AudioPlayerTest, StopEndsEveryPlaybackAndTheTimesStay) {
    player.SetBank(Bank(ConstantStereo(kRate, 0.5f, 0.5f)));
    Playback first = player.Start();
    Playback second = player.Start();
    device.Pull(4800);
    player.Stop();
    EXPECT_TRUE(first.IsRemoved());
    EXPECT_TRUE(second.IsRemoved());
    device.Pull(4800);
    EXPECT_EQ(LastLeft(), 0.0f);
    // 4800 + 256 frames are 105.33 ms, truncated to 105.
    EXPECT_EQ(first.TimeMs(), 105);  // 0.1 s and the 256-frame fade
}

TEST_F(AudioPlayerTest, EndedSoundIsRemovedAndKeepsItsLastTime) {
    player.SetBank(Bank(ConstantStereo(4800, 0.5f, 0.5f)));
    Playback playback = player.Start();
    device.Pull(4800);
    EXPECT_TRUE(playback.IsRemoved());
    EXPECT_EQ(playback.TimeMs(), 100);
    // The voice's slot is handed on; the playback still reports what it last saw.
    AudioPlayer other(mixer);
    other.SetBank(Bank(ConstantStereo(kRate, 0.1f, 0.1f)));
    // Sixteen starts fill all the mixer's voices, so the ended sound's slot is certain to be
    // reused.
    for (int i = 0; i < 16; ++i)
        other.Start();
    EXPECT_EQ(playback.TimeMs(), 100);
    EXPECT_TRUE(playback.IsRemoved());
}

TEST_F(AudioPlayerTest, StartWithoutABankGivesAnInvalidPlayback) {
    Playback playback = player.Start();
    EXPECT_FALSE(playback.IsValid());
    EXPECT_TRUE(playback.IsRemoved());
    EXPECT_EQ(playback.TimeMs(), 0);
}

TEST_F(AudioPlayerTest, DestroyingThePlayerStopsItsSounds) {
    {
        AudioPlayer local(mixer);
        local.SetBank(Bank(ConstantStereo(kRate, 0.5f, 0.5f)));
        local.Start();
        EXPECT_EQ(mixer.ActiveVoiceCount(), 1);
    }
    // Leaving the scope destroyed the player, with no Stop call and no block rendered in between.
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

}  // namespace
}  // namespace engine::audio

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/game/content/AudioSourceFixture.h"

namespace audiotest {
namespace {

using engine::LogLevel;

// Volume changes and glides, read both as the stored volume and as the level of a constant 0.5 sound.
class AudioSourceVolumeTest : public AudioSourceFixture {
protected:
    void SetUp() override {
        AudioSourceFixture::SetUp();
        AddBank("song", ConstantStereo(8 * kRate, 0.5f));
    }

    AddressableAudioSource* PlayingPlayer(const std::function<void(AddressableAudioSource&)>& settings = {}) {
        auto* player = CreatePlayer([&](AddressableAudioSource& p) {
            p.clipKey = "song";
            p.playOnAwake = true;
            if (settings)
                settings(p);
        });
        EXPECT_TRUE(RunUntilLoaded(*player));
        EXPECT_TRUE(runner_.RunUntil([&] { return player->IsPlaying(); }, 2));
        runner_.Steps(2);
        return player;
    }
};

TEST_F(AudioSourceVolumeTest, AVolumeSetBeforeOrDuringPlayReachesTheSound) {
    auto* player = CreatePlayer([](AddressableAudioSource& p) { p.clipKey = "song"; });
    player->SetVolume(0.3f);
    ASSERT_TRUE(RunUntilLoaded(*player));
    player->Play();
    runner_.Steps(2);
    EXPECT_NEAR(LastRenderedLevel(), 0.15f, 1e-5);
    player->SetVolume(0.5f);
    runner_.Steps(2);
    EXPECT_NEAR(LastRenderedLevel(), 0.25f, 1e-5);
    EXPECT_FLOAT_EQ(player->Volume(), 0.5f);
}

// Frame k of a glide from 1 to 0.2 over half a second sets 1 - 0.8 * k / 32, then the target.
TEST_F(AudioSourceVolumeTest, VolumeToGlidesFrameByFrameToTheTarget) {
    auto* player = PlayingPlayer();
    player->VolumeTo(0.2f, 0.5f);
    EXPECT_FLOAT_EQ(player->Volume(), 1.0f);
    for (int frame = 1; frame <= 34; ++frame) {
        runner_.Step();
        float expected = frame < 32 ? 1 - 0.8f * frame / 32.0f : 0.2f;
        ASSERT_FLOAT_EQ(player->Volume(), expected) << "frame " << frame;
    }
    runner_.Step();
    EXPECT_NEAR(LastRenderedLevel(), 0.1f, 1e-5);

    player->VolumeTo(0.9f, 0);
    EXPECT_FLOAT_EQ(player->Volume(), 0.9f);
}

TEST_F(AudioSourceVolumeTest, ANewGlideReplacesTheRunningOne) {
    auto* player = PlayingPlayer();
    player->VolumeTo(0, 1);
    runner_.Steps(16);
    EXPECT_LT(player->Volume(), 1.0f);
    player->VolumeTo(1, 0.25f);
    runner_.RunFor(1.5);
    EXPECT_FLOAT_EQ(player->Volume(), 1.0f);
}

// The glide runs on the game manager: deactivating the player ends its own fade-in, not the glide.
TEST_F(AudioSourceVolumeTest, AGlideOutlivesThePlayersOwnTasks) {
    auto* player = PlayingPlayer([](AddressableAudioSource& p) { p.fadeInTime = 4; });
    player->VolumeTo(0.5f, 0.5f);
    player->GetGameObject().SetActive(false);
    runner_.Steps(16);
    EXPECT_FLOAT_EQ(player->Volume(), 1 - 0.5f * 16 / 32.0f);
    runner_.Steps(20);
    EXPECT_FLOAT_EQ(player->Volume(), 0.5f);
}

// The glide is hosted elsewhere, so it must end by itself once its player is gone.
TEST_F(AudioSourceVolumeTest, AGlideWhosePlayerIsDestroyedDoesNothing) {
    auto* player = PlayingPlayer();
    auto* other = PlayingPlayer();
    other->SetVolume(0.7f);
    player->VolumeTo(0, 1);
    runner_.Steps(4);
    engine::GameObject::Destroy(&player->GetGameObject());
    runner_.RunFor(1.5);
    EXPECT_FLOAT_EQ(other->Volume(), 0.7f);
    EXPECT_TRUE(log_.Messages(LogLevel::Error).empty());
}

TEST_F(AudioSourceVolumeTest, WithoutAGameManagerThePlayerHostsItsGlide) {
    engine::GameObject::Destroy(&gameManager_->GetGameObject());
    runner_.Step();
    auto* player = PlayingPlayer();
    player->VolumeTo(0.25f, 0.5f);
    runner_.RunFor(0.75);
    EXPECT_FLOAT_EQ(player->Volume(), 0.25f);
}

}  // namespace
}  // namespace audiotest

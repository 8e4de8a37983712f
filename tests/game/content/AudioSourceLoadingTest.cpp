/*
 * Checks how a player takes, shares and gives back the bank behind its key, and what it reports
 * when loading fails. Each test creates players on the rig, steps until the bank is decoded or has
 * failed, then compares the player's own state with the asset store's and the content service's
 * load count. Holding loads back in the content service lets a test act while a load is still
 * pending. The parameterized suites add keys that fail at different stages and sounds of different
 * stored lengths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/content/AssetStore.h"
#include "tests/game/content/AudioSourceFixture.h"

namespace audiotest {
namespace {

using engine::LogLevel;

class AudioSourceLoadingTest : public AudioSourceFixture {
protected:
    void SetUp() override {
        // The base SetUp installs the mixer and device that the voice and sound checks read.
        AudioSourceFixture::SetUp();
        AddBank("a", ConstantStereo(kRate, 0.5f));
        // Half as many frames as "a", 24000 against 48000, so a test can tell from FrameCount
        // which bank a player ended up with.
        AddBank("b", ConstantStereo(kRate / 2, 0.25f));
    }

    AddressableAudioSource* PlayerOf(const std::string& key, const std::string& name = "player") {
        return CreatePlayer([key](AddressableAudioSource& p) { p.clipKey = key; }, name);
    }
};

TEST_F(AudioSourceLoadingTest, PlayersOfOneKeyShareOneLoadAndTheLastOneGivesItBack) {
    auto* first = PlayerOf("a", "first");
    auto* second = PlayerOf("a", "second");
    ASSERT_TRUE(RunUntilLoaded(*first));
    ASSERT_TRUE(RunUntilLoaded(*second));
    // Two players asked for the key, yet the content service saw one load, and both hold the same
    // decoded file.
    EXPECT_EQ(content_->Count(Kind::Load, "a"), 1);
    EXPECT_EQ(first->ClipFile(), second->ClipFile());
    EXPECT_TRUE(first->IsDone());
    EXPECT_FLOAT_EQ(first->LoadProgress(), 1.0f);

    first->Stop();
    EXPECT_EQ(first->Clip(), "");
    EXPECT_FALSE(first->LoadOver());
    EXPECT_EQ(first->ClipFile(), nullptr);
    // The second player still holds the key, so the first one's Stop must not unload it.
    EXPECT_TRUE(AssetStore::IsLive("a"));

    engine::GameObject::Destroy(&second->GetGameObject());
    // The check on the store comes after a step, which lets the destruction be carried out and the
    // last handle be given back.
    runner_.Step();
    EXPECT_FALSE(AssetStore::IsLive("a"));
    EXPECT_TRUE(log_.Messages(LogLevel::Warning).empty());
}

TEST_F(AudioSourceLoadingTest, SwitchingTheKeyGivesTheOldOneBackAndLoadsTheNew) {
    auto* player = PlayerOf("a");
    ASSERT_TRUE(RunUntilLoaded(*player));
    player->SetClip("b");
    EXPECT_EQ(player->Clip(), "b");
    EXPECT_FALSE(player->LoadOver());
    // No step lies between SetClip and this check: the old key is given back inside the call, not
    // in a later frame.
    EXPECT_FALSE(AssetStore::IsLive("a"));
    ASSERT_TRUE(RunUntilLoaded(*player));
    EXPECT_EQ(player->ClipFile()->FrameCount(), kRate / 2);
}

TEST_F(AudioSourceLoadingTest, SwitchingWhileLoadingDropsTheLoadInProgress) {
    // With loads held, "a" stays pending across the two steps, so the switch really happens in the
    // middle of a load.
    content_->SetHold(Kind::Load, true);
    auto* player = PlayerOf("a");
    runner_.Steps(2);
    EXPECT_FALSE(player->IsDone());
    player->SetClip("b");
    EXPECT_FALSE(AssetStore::IsLive("a"));
    content_->Finish(Kind::Load);
    ASSERT_TRUE(RunUntilLoaded(*player));
    // 24000 frames prove that the player ended with "b", even though the load of "a" was the first
    // to be asked for.
    EXPECT_EQ(player->ClipFile()->FrameCount(), kRate / 2);
}

TEST_F(AudioSourceLoadingTest, TheSameKeyDoesNothingAndTheEmptyKeyPausesKeepingTheBank) {
    auto* player = PlayerOf("a");
    ASSERT_TRUE(RunUntilLoaded(*player));
    player->SetClip("a");
    EXPECT_TRUE(player->LoadOver());
    // The count stays at 1, so setting the current key again neither reloads the bank nor drops
    // it.
    EXPECT_EQ(content_->Count(Kind::Load, "a"), 1);

    player->Play();
    runner_.Steps(3);
    ASSERT_TRUE(player->IsPlaying());
    EXPECT_TRUE(HearsSound());
    // An empty key acts as a pause, not as a switch: the voice ends, but the key, the bank and the
    // store's handle stay.
    player->SetClip("");
    runner_.Steps(3);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(HearsSound());
    EXPECT_EQ(player->Clip(), "a");
    EXPECT_TRUE(player->LoadOver());
    EXPECT_TRUE(AssetStore::IsLive("a"));
    EXPECT_EQ(mixer_->ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceLoadingTest, DestroyingThePlayerGivesBackItsHandleLoadedOrLoading) {
    content_->SetHold(Kind::Load, true);
    auto* loading = PlayerOf("a", "loading");
    auto* loaded = PlayerOf("b", "loaded");
    runner_.Step();
    // Only "b" is let through, which leaves one player loaded and playing and the other still
    // waiting when both are destroyed.
    content_->Finish(Kind::Load, "b");
    ASSERT_TRUE(RunUntilLoaded(*loaded));
    loaded->Play();
    runner_.Step();
    EXPECT_EQ(mixer_->ActiveVoiceCount(), 1);

    engine::GameObject::Destroy(&loading->GetGameObject());
    engine::GameObject::Destroy(&loaded->GetGameObject());
    runner_.Step();
    EXPECT_FALSE(AssetStore::IsLive("a"));
    EXPECT_FALSE(AssetStore::IsLive("b"));
    EXPECT_EQ(mixer_->ActiveVoiceCount(), 0);
    // The load of "a" finishes after its player is gone; the late result must neither reach the
    // player nor cause a warning.
    content_->Finish(Kind::Load, "a");
    runner_.Steps(2);
    EXPECT_TRUE(log_.Messages(LogLevel::Warning).empty());
}

TEST_F(AudioSourceLoadingTest, PlayOnAwakePlaysOnceTheBankIsLoaded) {
    auto* player = CreatePlayer([](AddressableAudioSource& p) {
        p.clipKey = "a";
        p.playOnAwake = true;
    });
    ASSERT_TRUE(RunUntilLoaded(*player));
    // Play is never called here: the request made by playOnAwake waits for the bank and takes
    // effect within two frames of its loading.
    EXPECT_TRUE(runner_.RunUntil([&] { return player->IsPlaying(); }, 2));
    runner_.Steps(3);
    EXPECT_TRUE(HearsSound());
}

// The name becomes the suffix of the test's name, so it may hold only characters that are valid
// there; the key is what the player is given.
struct FailureCase {
    const char* name;
    const char* key;
};

// A key that fails to load leaves the player not loaded and failed, a play request waiting for it never
// sounds, and the player recovers with another key.
class AudioSourceFailedKeyTest : public AudioSourceLoadingTest,
                                 public testing::WithParamInterface<FailureCase> {
protected:
    void SetUp() override {
        AudioSourceLoadingTest::SetUp();
        // Each key fails at its own stage: "missing" is never registered, "broken" is made to fail
        // in the content service, and "noise" loads but its nine bytes are not a sound file.
        content_->SetFailure("broken", "hash mismatch");
        content_->SetAsset<engine::content::SoundBankData>(
            "noise",
            BankData("noise", std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'}));
    }
};

TEST_P(AudioSourceFailedKeyTest, LeavesThePlayerFailedAndSilent) {
    auto* player = CreatePlayer([](AddressableAudioSource& p) {
        p.clipKey = GetParam().key;
        p.playOnAwake = true;
        p.needClipLength = true;
        p.useSyncedTimer = true;
    });
    runner_.Step();
    // A scheduled play is added to the one from playOnAwake, so both kinds of request are made for
    // a key that cannot load.
    player->PlayScheduled(0.5, true);
    ASSERT_TRUE(RunUntilDecoded([&] { return player->IsFailed(); }));
    // 1.5 s is well past the scheduled 0.5 s, so a request that was still alive would have sounded
    // by now.
    runner_.RunFor(1.5);
    EXPECT_FALSE(player->LoadOver());
    EXPECT_TRUE(player->IsFailed());
    EXPECT_FALSE(player->IsPlaying());
    // IsDone means that loading has ended, whether well or badly; only LoadOver tells that a bank
    // is there.
    EXPECT_TRUE(player->IsDone());
    EXPECT_FLOAT_EQ(player->ClipLength(), -1.0f);
    EXPECT_EQ(mixer_->ActiveVoiceCount(), 0);
    EXPECT_EQ(FirstSoundFrame(), -1);

    player->SetClip("a");
    // Setting a new key clears the failure at once, before the new bank has loaded.
    EXPECT_FALSE(player->IsFailed());
    ASSERT_TRUE(RunUntilLoaded(*player));
    player->Play();
    runner_.Steps(3);
    EXPECT_TRUE(HearsSound());
    // Only a double release is ruled out here; other warnings about the failed key do not fail the
    // test.
    EXPECT_FALSE(log_.Contains(LogLevel::Warning, "is already released"));
}

INSTANTIATE_TEST_SUITE_P(Keys, AudioSourceFailedKeyTest,
                         testing::Values(FailureCase{"NotInTheManifest", "missing"},
                                         FailureCase{"LoadFails", "broken"},
                                         FailureCase{"NotASoundFile", "noise"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The samples are mono at 44100 Hz, and the seconds are the length the player should report.
struct LengthCase {
    int samples;
    float seconds;
};

// Whole seconds of the stored sound, whatever rate the mixer runs at.
class AudioSourceClipLengthTest : public AudioSourceLoadingTest,
                                  public testing::WithParamInterface<LengthCase> {};

TEST_P(AudioSourceClipLengthTest, IsTheStoredSamplesOverTheRateInWholeSeconds) {
    std::vector<float> mono(static_cast<size_t>(GetParam().samples), 0.0f);
    // The file is stored at 44100 Hz while the mixer runs at 48000, so a length worked out from
    // the mixer's rate would show: 2646000 samples would give 55 s instead of 60.
    content_->SetAsset<engine::content::SoundBankData>(
        "long", BankData("long", EncodeFile(mono, engine::audio::SoundFileFormat::Wav16, 1, 44100)));
    auto* measured = CreatePlayer([](AddressableAudioSource& p) {
        p.clipKey = "long";
        p.needClipLength = true;
    });
    auto* unmeasured = CreatePlayer([](AddressableAudioSource& p) { p.clipKey = "long"; }, "unmeasured");
    ASSERT_TRUE(RunUntilLoaded(*measured));
    ASSERT_TRUE(RunUntilLoaded(*unmeasured));
    EXPECT_FLOAT_EQ(measured->ClipLength(), GetParam().seconds);
    // A player that did not ask for the length reports -1, even though it shares the bank with one
    // that did.
    EXPECT_FLOAT_EQ(unmeasured->ClipLength(), -1.0f);
}

// 2688000 / 44100 is about 60.95 and must give 60, which shows that the length is cut down to
// whole seconds, not rounded.
INSTANTIATE_TEST_SUITE_P(Samples, AudioSourceClipLengthTest,
                         testing::Values(LengthCase{2646000, 60}, LengthCase{2690100, 61},
                                         LengthCase{2688000, 60}));

}  // namespace
}  // namespace audiotest

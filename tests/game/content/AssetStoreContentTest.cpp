/*
 * Runs the asset store against the real content service, a loopback server and a cache folder on
 * disk, to see how it recovers from damaged downloads. A test starts a session, updates the
 * catalogue so that the song must come from the host, and then steps frames until the handle is
 * done. The preferences and the temporary folder belong to the fixture, not to the session, so
 * loading locks and cached files survive when one session is destroyed and another started.
 * Request counts on the server show whether the bytes came from the cache or the network.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/MemoryPreferenceStore.h"
#include "game/content/AssetStore.h"
#include "game/frame/SaveManagement.h"
#include "standin/ContentHost.h"
#include "standin/Server.h"
#include "tests/support/ContentTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using content_test::ContentSession;
using engine::content::ContentType;
using engine::content::SoundBankData;

// At 120,000 bytes the song is long enough to be cut off halfway through its download.
const std::string kSongV2(120'000, 'S');

// The asset store over the real content service: a song that the newer catalogue changed is
// downloaded from the loopback content host into the cache, across two starts of the game that share
// the save store and the cache folder.
class AssetStoreContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        content_test::WritePack(dir / "v1", "1",
                                {{"music/a.ogg", ContentType::SoundBank, "music/a.ogg", "old song"}});
        content_test::WritePack(dir / "v2", "2",
                                {{"music/a.ogg", ContentType::SoundBank, "music/a.ogg", kSongV2}});
        ASSERT_TRUE(server.Start());
        host = std::make_unique<standin::ContentHost>(server, dir / "v2");
        std::vector<std::uint8_t> bytes(kSongV2.begin(), kSongV2.end());
        // The cached file is named after the SHA-256 of its content, so the key and file name
        // passed here are arbitrary; only the bytes must match the song.
        cached =
            dir / "cache" / "files" /
            engine::content::ManifestEntry::Describing("k", ContentType::SoundBank, "f", {}, bytes).sha256;
    }

    // A start of the game: engine, content service, and the save store over the same preferences.
    std::unique_ptr<ContentSession> Start() {
        auto session = std::make_unique<ContentSession>(
            engine::content::ContentServiceOptions{dir / "v1", dir / "cache", host->BaseUrl(), 20, 4});
        // Every start configures the save store over the same preferences with the same key, so a
        // lock written by one session is readable in the next.
        SaveManagement::Configure(preferences, "AssetStoreTestKey-0123456789ABCD", "AssetStoreIv-012");
        return session;
    }

    // A failed ASSERT in here leaves only this helper, not the test that called it.
    void UpdateCatalogue(ContentSession& session) {
        auto update = session.Service().UpdateCatalogues({"local"});
        ASSERT_TRUE(session.Finish(update));
        ASSERT_EQ(update->Status(), engine::content::OperationStatus::Succeeded) << update->Error();
    }

    // What a game killed in the middle of writing the song leaves behind.
    void LeaveBrokenDownload() {
        dir.Write("cache/files/" + cached.filename().string() + ".part", kSongV2.substr(0, 5000));
        // The finished file has the right length but the wrong bytes, so a check of its size would
        // pass and only the hash gives it away.
        dir.Write("cache/files/" + cached.filename().string(), std::string(kSongV2.size(), 'x'));
    }

    // A missing entry also reads as false, so tests that need to know the entry was deleted use
    // HasKey instead.
    bool LockSet() { return SaveManagement::LoadBool("AssetStore:LoadingLock:music/a.ogg", false); }
    std::size_t SongRequests() { return server.RequestCount(host->PathOf("music/a.ogg")); }

    test_support::TempDir dir;
    engine::MemoryPreferenceStore preferences;
    standin::Server server;
    // Declared after the server it was built with, and therefore destroyed before it.
    std::unique_ptr<standin::ContentHost> host;
    std::filesystem::path cached;
};

TEST_F(AssetStoreContentTest, TheLockOfALoadCutOffByAKillClearsTheDownloadAtTheNextStart) {
    auto first = Start();
    UpdateCatalogue(*first);
    // Stalling after 60,000 of 120,000 bytes leaves the progress at 0.5, which is the point the
    // next wait looks for.
    server.StallAfter(host->PathOf("music/a.ogg"), 60'000);
    auto song = AssetStore::Get<SoundBankData>("music/a.ogg");
    ASSERT_TRUE(first->StepUntil([&] { return song->LoadProgress() >= 0.5f; }));
    EXPECT_TRUE(LockSet());
    // Destroying the session in mid-load plays the part of the kill: the lock must stay in the
    // preferences for the next start to find.
    first.reset();
    server.ClearFaults();
    LeaveBrokenDownload();

    auto next = Start();
    EXPECT_TRUE(LockSet());
    auto again = AssetStore::Get<SoundBankData>("music/a.ogg");
    // The new handle finds the old lock and clears the cache first, so it has no progress to
    // report yet.
    EXPECT_FLOAT_EQ(again->LoadProgress(), 0.0f);
    ASSERT_TRUE(next->StepUntil([&] { return again->IsDone(); }));
    ASSERT_FALSE(again->IsFailed());
    ASSERT_TRUE(again->Obj());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 120,000
    // characters.
    EXPECT_TRUE(std::string(again->Obj()->bytes.begin(), again->Obj()->bytes.end()) == kSongV2);
    EXPECT_FALSE(SaveManagement::HasKey("AssetStore:LoadingLock:music/a.ogg"));
    EXPECT_FALSE(std::filesystem::exists(cached.string() + ".part"));
    // One request is the stalled download and the other the complete one after the cache was
    // cleared.
    EXPECT_EQ(SongRequests(), 2u);
    again->Release();
}

TEST_F(AssetStoreContentTest, AFileThatFailsItsHashIsReportedAsFailedAndTheNextGetLoadsAfresh) {
    auto first = Start();
    UpdateCatalogue(*first);
    // Only files are left behind here and no lock, so the store has no cause to clear the cache
    // before loading and meets the bad file.
    LeaveBrokenDownload();
    auto song = AssetStore::Get<SoundBankData>("music/a.ogg");
    auto other = AssetStore::Get<SoundBankData>("music/a.ogg");
    ASSERT_TRUE(first->StepUntil([&] { return song->IsDone(); }));
    EXPECT_TRUE(song->IsFailed());
    EXPECT_TRUE(other->IsFailed());
    EXPECT_EQ(song->Obj(), nullptr);
    // The failed entry leaves the store before its holders release it, which is what lets a later
    // Get start over.
    EXPECT_FALSE(AssetStore::IsLive("music/a.ogg"));
    EXPECT_FALSE(std::filesystem::exists(cached));
    // The failure came from the cached file alone; nothing was downloaded.
    EXPECT_EQ(SongRequests(), 0u);
    song->Release();
    other->Release();

    auto retry = AssetStore::Get<SoundBankData>("music/a.ogg");
    ASSERT_TRUE(first->StepUntil([&] { return retry->IsDone(); }));
    ASSERT_TRUE(retry->Obj());
    // The failure removed the bad file, so the retry has to download the song once.
    EXPECT_EQ(SongRequests(), 1u);
}

}  // namespace

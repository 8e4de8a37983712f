/*
 * Drives a content service against a local HTTP server that can inject faults, from taking a newer
 * catalogue to caching, verifying and retrying the files it names. A typical test opens a session
 * with Start, has the host publish version 2, updates the catalogue, then downloads by label or
 * loads by key. Operations are stepped through the session with Finish or StepUntil before their
 * outcome is read. Packs and cache share one temporary directory, so tests can inspect cached
 * files, and the server's request counts show what came over the network.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "standin/ContentHost.h"
#include "standin/Server.h"
#include "tests/support/ContentTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using content_test::ContentSession;
using content_test::PackFile;
using engine::content::ContentType;
using engine::content::OperationStatus;

// The address the catalogues are built with; the rewrite points it at the loopback content host.
const std::string kBuiltInAddress = "http://cdn.quorvel.invalid/content/";

// Builds repeatable bytes, so sizes and hashes taken from them are the same on every run. With
// seed 'a', index 0 gives 'a' and index 3 gives 93 % 89 = 4, hence 'e'.
std::string Pattern(char seed, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + (i * 31 + i / 7) % 89);
    return bytes;
}

const std::string kMusicV1 = Pattern('a', 40'000);
const std::string kMusicV2 = Pattern('b', 300'000);
const std::string kNewChart = "a chart that only the newer catalogue has";
const std::string kLocaleV2 = "system.ok=確定\n";

// The built-in pack is version 1; the content host publishes version 2, which changes the song and
// the locale file and adds a chart. The game's first start updates, the next start finds it all.
class ContentUpdateTest : public ::testing::Test {
protected:
    // chart.a has the same bytes in both packs, so it must cost no download after the update. The
    // host serves version 1 until a test publishes the other pack.
    void SetUp() override {
        content_test::WritePack(
            dir / "v1", "1",
            {
                {"chart.a", ContentType::Text, "charts/a.json", "chart a", {"predownload"}},
                {"music/a.ogg", ContentType::SoundBank, "music/a.ogg", kMusicV1, {"predownload"}},
                {"local.zh", ContentType::Text, "local/zh.txt", "system.ok=OK\n", {"predownload_zh-Hant"}},
            });
        content_test::WritePack(
            dir / "v2", "2",
            {
                {"chart.a", ContentType::Text, "charts/a.json", "chart a", {"predownload"}},
                {"music/a.ogg", ContentType::SoundBank, "music/a.ogg", kMusicV2, {"predownload"}},
                {"chart.new", ContentType::Text, "charts/new.json", kNewChart, {"predownload"}},
                {"local.zh", ContentType::Text, "local/zh.txt", kLocaleV2, {"predownload_zh-Hant"}},
            });
        ASSERT_TRUE(server.Start());
        host = std::make_unique<standin::ContentHost>(server, dir / "v1");
    }

    // Opens a session on the version 1 pack and the shared cache directory, so a second call in
    // one test sees what the first left on disk. The rewrite swaps just the leading built-in part
    // for the host's base address and passes other addresses through unchanged.
    std::unique_ptr<ContentSession> Start(double timeoutSeconds = 20) {
        auto session = std::make_unique<ContentSession>(engine::content::ContentServiceOptions{
            dir / "v1", dir / "cache", kBuiltInAddress, timeoutSeconds, 4});
        session->Service().SetAddressRewrite([base = host->BaseUrl()](const std::string& address) {
            std::string rewritten = address;
            if (rewritten.starts_with(kBuiltInAddress))
                rewritten.replace(0, kBuiltInAddress.size(), base);
            return rewritten;
        });
        return session;
    }

    // Publishes version 2 and applies it through the session.
    void Update(ContentSession& session) {
        host->Publish(dir / "v2");
        auto update = session.Service().UpdateCatalogues({"local"});
        ASSERT_TRUE(session.Finish(update));
        ASSERT_EQ(update->Status(), OperationStatus::Succeeded) << update->Error();
    }

    // Gives the bytes still to be fetched for a label; built-in and cached content adds nothing.
    // EXPECT is used because ASSERT cannot appear in a function that returns a value.
    std::uint64_t SizeOf(ContentSession& session, const std::string& label) {
        auto size = session.Service().GetDownloadSize(label);
        EXPECT_TRUE(session.Finish(size));
        EXPECT_EQ(size->Status(), OperationStatus::Succeeded) << size->Error();
        return size->Result();
    }

    // A failed load comes back as a text carrying its error, so a comparison with the expected
    // content prints the reason.
    std::string LoadText(ContentSession& session, const std::string& key) {
        auto load = session.Service().LoadText(key);
        EXPECT_TRUE(session.Finish(load));
        return load->Result() ? load->Result()->text : "(failed: " + load->Error() + ")";
    }

    std::size_t Requests(const std::string& relative) { return server.RequestCount(host->PathOf(relative)); }

    // Works out where the cache holds the given bytes. The file name is the SHA-256 alone, so the
    // key, type and name passed to Describing play no part in the path.
    std::filesystem::path CachedFile(const std::string& bytes) {
        std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
        auto entry = engine::content::ManifestEntry::Describing("k", ContentType::Text, "f", {}, data);
        return dir / "cache" / "files" / entry.sha256;
    }

    // Members are destroyed in reverse order: the host goes before the server it was built on, and
    // the directory goes last.
    test_support::TempDir dir;
    standin::Server server;
    std::unique_ptr<standin::ContentHost> host;
};

TEST_F(ContentUpdateTest, ANewerCatalogueIsDownloadedWithProgressAndTheNextStartNeedsNothing) {
    auto session = Start();
    auto same = session->Service().CheckForCatalogueUpdates();
    ASSERT_TRUE(session->Finish(same));
    ASSERT_EQ(same->Status(), OperationStatus::Succeeded) << same->Error();
    EXPECT_TRUE(same->Result().empty());

    host->Publish(dir / "v2");
    auto check = session->Service().CheckForCatalogueUpdates();
    ASSERT_TRUE(session->Finish(check));
    EXPECT_EQ(check->Result(), std::vector<std::string>{"local"});
    // The check reports the newer catalogue without applying it. Sizes still come from version 1,
    // whose files are built in, so nothing is left to fetch.
    EXPECT_EQ(SizeOf(*session, "predownload"), 0u);

    auto update = session->Service().UpdateCatalogues(check->Result());
    ASSERT_TRUE(session->Finish(update));
    ASSERT_EQ(update->Status(), OperationStatus::Succeeded) << update->Error();
    EXPECT_EQ(session->Service().CatalogueVersion(), "2");
    // The unchanged chart.a is left out: 300,000 bytes of music and 41 of the new chart make
    // 300,041.
    const std::uint64_t predownload = kMusicV2.size() + kNewChart.size();
    EXPECT_EQ(SizeOf(*session, "predownload"), predownload);
    EXPECT_EQ(SizeOf(*session, "predownload_zh-Hant"), kLocaleV2.size());

    std::vector<float> progress;
    auto download = session->Service().DownloadDependencies("predownload");
    // Progress is recorded before IsDone is asked, so the last entry belongs to the finished
    // download and must be 1.
    ASSERT_TRUE(session->StepUntil([&] {
        progress.push_back(download->PercentComplete());
        return download->IsDone();
    }));
    ASSERT_EQ(download->Status(), OperationStatus::Succeeded) << download->Error();
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    auto locale = session->Service().DownloadDependencies("predownload_zh-Hant");
    ASSERT_TRUE(session->Finish(locale));
    EXPECT_EQ(locale->Status(), OperationStatus::Succeeded);
    EXPECT_EQ(SizeOf(*session, "predownload"), 0u);
    EXPECT_EQ(SizeOf(*session, "predownload_zh-Hant"), 0u);

    EXPECT_EQ(LoadText(*session, "chart.new"), kNewChart);
    EXPECT_EQ(LoadText(*session, "chart.a"), "chart a");
    EXPECT_EQ(Requests("charts/a.json"), 0u);
    const std::size_t musicRequests = Requests("music/a.ogg");
    EXPECT_EQ(musicRequests, 1u);

    // The old session is destroyed before the next opens the same cache. No update is requested
    // from here on, so version 2 has to be found on disk.
    session.reset();
    auto next = Start();
    EXPECT_EQ(next->Service().CatalogueVersion(), "2");
    EXPECT_EQ(SizeOf(*next, "predownload"), 0u);
    EXPECT_EQ(SizeOf(*next, "predownload_zh-Hant"), 0u);
    auto music = next->Service().LoadSoundBank("music/a.ogg");
    ASSERT_TRUE(next->Finish(music));
    ASSERT_EQ(music->Status(), OperationStatus::Succeeded) << music->Error();
    EXPECT_TRUE(std::string(music->Result()->bytes.begin(), music->Result()->bytes.end()) == kMusicV2);
    EXPECT_EQ(LoadText(*next, "local.zh"), kLocaleV2);
    EXPECT_EQ(Requests("music/a.ogg"), musicRequests);
    EXPECT_EQ(Requests("local/zh.txt"), 1u);
    auto recheck = next->Service().CheckForCatalogueUpdates();
    ASSERT_TRUE(next->Finish(recheck));
    EXPECT_TRUE(recheck->Result().empty());
}

TEST_F(ContentUpdateTest, ProgressCountsTheBytesReceivedAndAReleasedDownloadStops) {
    auto session = Start();
    Update(*session);
    // The stall hits the music alone, so the small chart can finish beside it. Progress settles at
    // 100,041 / 300,041, about 0.3334.
    server.StallAfter(host->PathOf("music/a.ogg"), 100'000);
    auto stalled = session->Service().DownloadDependencies("predownload");
    const float expected = static_cast<float>(100'000 + kNewChart.size()) /
                           static_cast<float>(kMusicV2.size() + kNewChart.size());
    // The wait leaves 1e-6 for float rounding; the check after it shows that progress did not run
    // past the bytes received.
    ASSERT_TRUE(session->StepUntil([&] { return stalled->PercentComplete() >= expected - 1e-6f; }));
    EXPECT_FLOAT_EQ(stalled->PercentComplete(), expected);
    EXPECT_FALSE(stalled->IsDone());
    // The partial file must be gone as soon as Release returns, since the session is not stepped
    // before the next line looks for it.
    stalled->Release();
    EXPECT_FALSE(std::filesystem::exists(CachedFile(kMusicV2).string() + ".part"));

    server.ClearFaults();
    auto retry = session->Service().DownloadDependencies("predownload");
    ASSERT_TRUE(session->Finish(retry));
    EXPECT_EQ(retry->Status(), OperationStatus::Succeeded) << retry->Error();
    // The stalled request and the retry make two for the music. The chart had finished before the
    // release, so it was kept and is not fetched again.
    EXPECT_EQ(Requests("music/a.ogg"), 2u);
    EXPECT_EQ(Requests("charts/new.json"), 1u);
}

TEST_F(ContentUpdateTest, ACutOffDownloadFailsLeavesNothingAndIsRetriedCleanly) {
    auto session = Start();
    Update(*session);
    // The locale file is 17 bytes in UTF-8, three for each of its two Chinese characters, so a cut
    // after 4 leaves it incomplete.
    server.CutAfter(host->PathOf("local/zh.txt"), 4);
    auto cut = session->Service().DownloadDependencies("predownload_zh-Hant");
    ASSERT_TRUE(session->Finish(cut));
    EXPECT_EQ(cut->Status(), OperationStatus::Failed);
    EXPECT_NE(cut->Error().find("local.zh"), std::string::npos) << cut->Error();
    EXPECT_FALSE(std::filesystem::exists(CachedFile(kLocaleV2)));
    EXPECT_FALSE(std::filesystem::exists(CachedFile(kLocaleV2).string() + ".part"));
    EXPECT_EQ(SizeOf(*session, "predownload_zh-Hant"), kLocaleV2.size());

    server.ClearFaults();
    auto retry = session->Service().DownloadDependencies("predownload_zh-Hant");
    ASSERT_TRUE(session->Finish(retry));
    EXPECT_EQ(retry->Status(), OperationStatus::Succeeded) << retry->Error();
    EXPECT_EQ(LoadText(*session, "local.zh"), kLocaleV2);
}

TEST_F(ContentUpdateTest, ALoadOfContentNotYetCachedDownloadsItFirst) {
    auto session = Start();
    Update(*session);
    auto load = session->Service().LoadText("chart.new");
    ASSERT_TRUE(session->Finish(load));
    ASSERT_EQ(load->Status(), OperationStatus::Succeeded) << load->Error();
    EXPECT_EQ(load->Result()->text, kNewChart);
    EXPECT_TRUE(std::filesystem::exists(CachedFile(kNewChart)));
}

TEST_F(ContentUpdateTest, ADamagedCachedFileFailsOnceIsRemovedAndIsDownloadedAgain) {
    auto session = Start();
    Update(*session);
    EXPECT_EQ(LoadText(*session, "chart.new"), kNewChart);
    std::string damaged = kNewChart;
    // Flipping this bit turns the 'h' of "chart" into 'H'. The length stays 41, so the hash has to
    // reveal the damage.
    damaged[3] ^= 0x20;
    dir.Write(std::filesystem::relative(CachedFile(kNewChart), dir.Path()).string(), damaged);

    auto broken = session->Service().LoadText("chart.new");
    ASSERT_TRUE(session->Finish(broken));
    // The load that finds the damage fails rather than fetching anew, but it removes the file,
    // which lets the next load download it.
    EXPECT_EQ(broken->Status(), OperationStatus::Failed);
    EXPECT_EQ(broken->Error(), "content \"chart.new\" does not match its size and hash");
    EXPECT_FALSE(std::filesystem::exists(CachedFile(kNewChart)));
    EXPECT_EQ(LoadText(*session, "chart.new"), kNewChart);
    EXPECT_EQ(Requests("charts/new.json"), 2u);
}

TEST_F(ContentUpdateTest, AServedFileThatDoesNotMatchItsCatalogueIsNotKept) {
    auto session = Start();
    Update(*session);
    std::string swapped = kNewChart;
    // The length is unchanged, so the hash has to catch the swap. The catalogue was taken before
    // this write and still holds the old hash.
    swapped[0] = 'A';
    dir.Write("v2/charts/new.json", swapped);
    auto load = session->Service().LoadText("chart.new");
    ASSERT_TRUE(session->Finish(load));
    EXPECT_EQ(load->Status(), OperationStatus::Failed);
    EXPECT_EQ(load->Error(), "downloaded content \"chart.new\" does not match its size and hash");
    EXPECT_FALSE(std::filesystem::exists(CachedFile(kNewChart)));
}

TEST_F(ContentUpdateTest, FailuresOfTheHostFailTheCheckAndLeaveTheCatalogueAsItWas) {
    auto session = Start();
    host->Publish(dir / "v2");
    server.Fail(host->PathOf("manifest.json"), 503);
    auto check = session->Service().CheckForCatalogueUpdates();
    ASSERT_TRUE(session->Finish(check));
    EXPECT_EQ(check->Status(), OperationStatus::Failed);
    EXPECT_EQ(check->Error(), "the content catalogue cannot be fetched: HTTP 503");
    auto update = session->Service().UpdateCatalogues({"local"});
    ASSERT_TRUE(session->Finish(update));
    EXPECT_EQ(update->Status(), OperationStatus::Failed);
    EXPECT_EQ(session->Service().CatalogueVersion(), "1");

    server.ClearFaults();
    // The path climbs out of the pack with "../", and the hash has two digits where SHA-256 has
    // 64. The test pins the refusal and the unchanged version, not which of the two was objected
    // to.
    dir.Write("v2/manifest.json", R"({"version": "3", "entries": [{"key": "x", "type": "text",
        "file": "../outside.txt", "size": 1, "sha256": "00"}]})");
    auto refused = session->Service().UpdateCatalogues({"local"});
    ASSERT_TRUE(session->Finish(refused));
    EXPECT_EQ(refused->Status(), OperationStatus::Failed);
    EXPECT_TRUE(refused->Error().starts_with("the content catalogue is refused: ")) << refused->Error();
    EXPECT_EQ(session->Service().CatalogueVersion(), "1");

    auto unknown = session->Service().UpdateCatalogues({"remote"});
    ASSERT_TRUE(session->Finish(unknown));
    EXPECT_EQ(unknown->Error(), "there is no content catalogue \"remote\"");
}

TEST_F(ContentUpdateTest, AHangingHostTimesOutAndTheNextAttemptSucceeds) {
    // One second instead of 20 keeps the wait for the hanging host short. The hang is set after
    // Update, so the catalogue itself arrives undisturbed.
    auto session = Start(1);
    Update(*session);
    server.Hang(host->PathOf("charts/new.json"));
    auto load = session->Service().LoadText("chart.new");
    ASSERT_TRUE(session->Finish(load));
    EXPECT_EQ(load->Status(), OperationStatus::Failed);
    EXPECT_NE(load->Error().find("failed: "), std::string::npos) << load->Error();
    server.ClearFaults();
    EXPECT_EQ(LoadText(*session, "chart.new"), kNewChart);
}

TEST_F(ContentUpdateTest, TheRewriteAppliesToHttpAddressesOnceUntilFlushed) {
    auto session = Start();
    int calls = 0;
    session->Service().SetAddressRewrite([&, base = host->BaseUrl()](const std::string& address) {
        ++calls;
        return base + address.substr(kBuiltInAddress.size());
    });
    // Both checks ask for the same address, so the second reuses the remembered rewrite and the
    // counter stays at 1 until the flush.
    for (int i = 0; i < 2; ++i) {
        auto check = session->Service().CheckForCatalogueUpdates();
        ASSERT_TRUE(session->Finish(check));
        ASSERT_EQ(check->Status(), OperationStatus::Succeeded) << check->Error();
    }
    EXPECT_EQ(calls, 1);
    session->Service().FlushAddressRewriteCache();
    auto check = session->Service().CheckForCatalogueUpdates();
    ASSERT_TRUE(session->Finish(check));
    EXPECT_EQ(calls, 2);
}

}  // namespace

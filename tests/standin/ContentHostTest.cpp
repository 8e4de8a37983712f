/*
 * Checks that a content host serves the files of one pack folder under "/content/" and nothing
 * that lies outside it. The fixture builds two packs and a file beside them in a temporary folder,
 * adds symlinks that leave or stay inside the first pack, and starts the server that the host is
 * attached to. Ordinary requests go through the HTTP client, while the path-escape cases write
 * their request text to the socket. Faults are set on the server by path, not on the host.
 */
#include "standin/ContentHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "standin/StandinServices.h"
#include "tests/support/NetTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using engine::net::HttpErrorKind;
using engine::net::HttpRequest;
using engine::net::HttpResponse;

const std::string kManifestV1 =
    R"({"catalogueVersion":1,"entries":{"song.alpha":{"file":"songs/alpha.ogg"}}})";
const std::string kManifestV2 = R"({"catalogueVersion":2,"entries":{"song.beta":{"file":"songs/beta.ogg"}}})";
// The length is explicit because conversion from a plain literal would stop at the NUL after
// "OggS". The 19 bytes take in the literal's own terminating NUL as well, and with the 3000
// letters the song is 3019 bytes long.
const std::string kSong = std::string("OggS\0\x01\x02 song bytes", 19) + std::string(3000, 's');
const std::string kSecret = "outside the pack";

class ContentHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("pack1/manifest.json", kManifestV1);
        dir.Write("pack1/songs/alpha.ogg", kSong);
        dir.Write("pack1/cards/b c.png", "png bytes");
        dir.Write("pack2/manifest.json", kManifestV2);
        dir.Write("pack2/songs/beta.ogg", "beta");
        dir.Write("secret.txt", kSecret);
        // Both outward links sit inside pack1 under harmless names, so only resolving them shows
        // that they leave it. The target of link-in is relative to the link's own folder and
        // therefore means pack1/songs/alpha.ogg.
        std::filesystem::create_symlink(dir.Path() / "secret.txt", dir.Path() / "pack1/link-out");
        std::filesystem::create_directory_symlink(dir.Path(), dir.Path() / "pack1/dir-out");
        std::filesystem::create_symlink("songs/alpha.ogg", dir.Path() / "pack1/link-in");
        ASSERT_TRUE(server.Start());
    }

    // Callers pass the path already percent-encoded, as in "cards/b%20c.png".
    HttpResponse Get(const std::string& relative, double timeoutSeconds = 10) {
        HttpRequest request;
        request.url = host.UrlOf(relative);
        request.timeoutSeconds = timeoutSeconds;
        return test_support::Exchange(client, request);
    }

    // The order matters: the host is built from the server and the folder, so it comes after both
    // and is destroyed before them. At that moment pack1 does not exist yet, as SetUp writes it
    // later.
    test_support::TempDir dir;
    standin::Server server;
    standin::ContentHost host{server, dir.Path() / "pack1"};
    engine::net::CurlHttpClient client;
};

TEST_F(ContentHostTest, ServesTheManifestAndFilesByRelativePath) {
    EXPECT_EQ(host.BaseUrl(), server.BaseUrl() + "/content/");
    const HttpResponse manifest = Get("manifest.json");
    ASSERT_TRUE(manifest.IsSuccess());
    EXPECT_EQ(manifest.body, kManifestV1);
    EXPECT_EQ(manifest.headers.Get("content-type"), "application/json");
    const HttpResponse song = Get("songs/alpha.ogg");
    // Compared inside EXPECT_TRUE so that a failure does not print two 3 KB binary strings.
    EXPECT_TRUE(song.body == kSong);
    EXPECT_EQ(song.headers.Get("Content-Type"), "audio/ogg");
    EXPECT_EQ(Get("cards/b%20c.png").body, "png bytes");
    EXPECT_TRUE(Get("link-in").body == kSong) << "a symlink that stays inside the pack is served";
}

TEST_F(ContentHostTest, DownloadsStreamToAFile) {
    HttpRequest request;
    request.url = host.UrlOf("songs/alpha.ogg");
    // The target lies outside pack1, so the download does not add a file to the pack being served.
    request.downloadPath = dir.Path() / "cache.ogg";
    ASSERT_TRUE(test_support::Exchange(client, request).IsSuccess());
    EXPECT_TRUE(test_support::ReadFile(dir.Path() / "cache.ogg") == kSong);
}

// The name becomes part of the gtest test name, so it must be unique and made of letters and
// digits. The status line is compared as a prefix, which leaves the reason phrase open.
struct RawCase {
    const char* name;
    const char* target;
    const char* statusLine;
};

// gtest finds this by argument-dependent lookup and prints the target for a failing case instead
// of the struct's raw bytes.
void PrintTo(const RawCase& c, std::ostream* os) {
    *os << c.target;
}

// WithParamInterface adds the parameter to a fixture that already derives from Test; TestWithParam
// would bring in a second Test base.
class ContentHostRawPathTest : public ContentHostTest, public ::testing::WithParamInterface<RawCase> {};

TEST_P(ContentHostRawPathTest, NeverServesAnythingOutsideThePack) {
    const RawCase& c = GetParam();
    // Written by hand because curl removes dot segments from a URL before sending it, so the
    // server would never see them. "Connection: close" asks the server to end the connection after
    // the reply, which marks its end for the reader.
    const std::string reply = test_support::RawHttpExchange(
        server.Port(),
        std::string("GET ") + c.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(reply.starts_with(c.statusLine)) << reply;
    EXPECT_EQ(reply.find(kSecret), std::string::npos) << reply;
}

// A 400 means the path's form is refused, even for "./manifest.json", which would lead to a file
// inside the pack. A 404 means the form is fine but the path resolves outside the pack, to a
// directory or to nothing. Encoded forms must be judged after decoding: "..%5csecret.txt" becomes
// "..\secret.txt". The Plain case proves that the handwritten request itself is accepted.
INSTANTIATE_TEST_SUITE_P(
    Paths, ContentHostRawPathTest,
    ::testing::Values(RawCase{"DotDot", "/content/../secret.txt", "HTTP/1.1 400"},
                      RawCase{"DotDotInside", "/content/songs/../../secret.txt", "HTTP/1.1 400"},
                      RawCase{"EncodedDotDot", "/content/%2e%2e/secret.txt", "HTTP/1.1 400"},
                      RawCase{"EncodedSlash", "/content/..%2fsecret.txt", "HTTP/1.1 400"},
                      RawCase{"Absolute", "/content//etc/passwd", "HTTP/1.1 400"},
                      RawCase{"Dot", "/content/./manifest.json", "HTTP/1.1 400"},
                      RawCase{"Backslash", "/content/..%5csecret.txt", "HTTP/1.1 400"},
                      RawCase{"Nul", "/content/manifest.json%00.png", "HTTP/1.1 400"},
                      RawCase{"SymlinkOut", "/content/link-out", "HTTP/1.1 404"},
                      RawCase{"DirectorySymlinkOut", "/content/dir-out/secret.txt", "HTTP/1.1 404"},
                      RawCase{"Directory", "/content/songs", "HTTP/1.1 404"},
                      RawCase{"Missing", "/content/songs/none.ogg", "HTTP/1.1 404"},
                      RawCase{"Plain", "/content/manifest.json", "HTTP/1.1 200"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentHostTest, PublishingServesTheNewerCatalogue) {
    // Swaps the folder while the server keeps running; the next request must already see the new
    // pack.
    host.Publish(dir.Path() / "pack2");
    EXPECT_EQ(host.Root(), dir.Path() / "pack2");
    EXPECT_EQ(Get("manifest.json").body, kManifestV2);
    EXPECT_EQ(Get("songs/beta.ogg").body, "beta");
    EXPECT_EQ(Get("songs/alpha.ogg").status, 404) << "files of the older pack are gone with it";
}

TEST_F(ContentHostTest, SwitchesFailHangAndCutOneFile) {
    const std::string song = host.PathOf("songs/alpha.ogg");
    EXPECT_EQ(song, "/content/songs/alpha.ogg");
    server.Fail(host.PathOf("manifest.json"), 500);
    EXPECT_EQ(Get("manifest.json").status, 500);
    // A second fault on the same path replaces the first.
    server.Fail(host.PathOf("manifest.json"), 404);
    EXPECT_EQ(Get("manifest.json").status, 404);
    server.CutAfter(song, 10);
    EXPECT_EQ(Get("songs/alpha.ogg").error, HttpErrorKind::CutOff);
    // Replaces the cut, and the shorter timeout keeps the wait to about a second.
    server.Hang(song);
    EXPECT_EQ(Get("songs/alpha.ogg", 1).error, HttpErrorKind::TimedOut);
    EXPECT_EQ(Get("cards/b%20c.png").body, "png bytes") << "other files are untouched";
    server.ClearFaults();
    EXPECT_TRUE(Get("manifest.json").IsSuccess());
    // Faulted requests count as well: the cut one and the hanging one make 2, and clearing the
    // faults does not reset the count.
    EXPECT_EQ(server.RequestCount(song), 2u);
}

TEST(StandinServicesTest, RunsTheContentHostOnItsServer) {
    test_support::TempDir dir;
    dir.Write("manifest.json", kManifestV1);
    standin::StandinServices services(standin::StandinOptions{dir.Path(), 0, ":memory:", {}});
    ASSERT_TRUE(services.Start());
    ASSERT_NE(services.Content(), nullptr);
    EXPECT_GT(services.Port(), 0);
    engine::net::CurlHttpClient client;
    HttpRequest request;
    request.url = services.BaseUrl() + "/content/manifest.json";
    EXPECT_EQ(test_support::Exchange(client, request).body, kManifestV1);
    // Without a content folder in the options there is no content host, so callers must check the
    // pointer before using it.
    EXPECT_EQ(standin::StandinServices(standin::StandinOptions{}).Content(), nullptr);
}

}  // namespace

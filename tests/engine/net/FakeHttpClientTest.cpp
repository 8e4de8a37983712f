/*
 * Checks FakeHttpClient, which answers requests from a script without a network, so that tests of
 * other code can rely on it. Replies are set by method and URL, as a queue or as a standing
 * answer, or given to one request by its handle. As with the real client, callbacks wait for Pump,
 * bad requests are refused and downloads write files.
 */
#include "engine/net/FakeHttpClient.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

using engine::net::FakeHttpClient;
using engine::net::HttpErrorKind;
using engine::net::HttpMethod;
using engine::net::HttpRequest;
using engine::net::HttpRequestHandle;
using engine::net::HttpResponse;

HttpRequest Make(HttpMethod method, std::string url) {
    HttpRequest request;
    request.method = method;
    request.url = std::move(url);
    return request;
}

// Queued replies are used up first, one per request, and then the standing reply answers every
// further one, although it was set before them. Four posts therefore see 503, the failure, 200 and
// 200.
TEST(FakeHttpClientTest, ScriptedRepliesArriveAtTheNextPumpInOrder) {
    FakeHttpClient client;
    const std::string url = "https://game.test/after_play";
    client.SetReply(HttpMethod::Post, url, FakeHttpClient::Reply(200, "standing"));
    client.QueueReply(HttpMethod::Post, url, FakeHttpClient::Reply(503, "first"));
    client.QueueReply(HttpMethod::Post, url, FakeHttpClient::Failure(HttpErrorKind::TimedOut));
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        client.Request(Make(HttpMethod::Post, url), [&](HttpResponse r) {
            seen.push_back(r.HasReply() ? std::to_string(r.status) + " " + r.body : "error");
        });
    }
    // The same URL with another method matches none of the scripts, so this request stays open
    // after Pump.
    client.Request(Make(HttpMethod::Get, url), [&](HttpResponse) { seen.push_back("get"); });
    EXPECT_TRUE(seen.empty());
    client.Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"503 first", "error", "200 standing", "200 standing"}));
    ASSERT_EQ(client.Waiting().size(), 1u) << "the GET has no script and waits";
    EXPECT_EQ(client.Requests().size(), 5u);
    EXPECT_EQ(client.Requests()[4].request.method, HttpMethod::Get);
}

TEST(FakeHttpClientTest, RespondAnswersAWaitingRequestAndCancelSilencesOne) {
    FakeHttpClient client;
    std::optional<int> status;
    int cancelledCalls = 0;
    const HttpRequestHandle answered =
        client.Request(Make(HttpMethod::Get, "http://a.test/x"), [&](HttpResponse r) { status = r.status; });
    const HttpRequestHandle cancelled =
        client.Request(Make(HttpMethod::Get, "http://a.test/y"), [&](HttpResponse) { ++cancelledCalls; });
    EXPECT_TRUE(client.SetProgress(answered, {10, 40}));
    EXPECT_DOUBLE_EQ(client.Progress(answered)->Fraction(), 0.25);
    EXPECT_TRUE(client.Respond(answered, FakeHttpClient::Reply(204)));
    // Respond only stores the answer until Pump, so a cancel that comes after it still keeps the
    // callback from running.
    EXPECT_TRUE(client.Respond(cancelled, FakeHttpClient::Reply(200)));
    client.Cancel(cancelled);
    EXPECT_FALSE(status);
    client.Pump();
    EXPECT_EQ(status, 204);
    EXPECT_EQ(cancelledCalls, 0);
    // A cancelled request stays in the log with its flag set, so a test can check that the code
    // under test did cancel it.
    EXPECT_TRUE(client.Requests()[1].cancelled);
    EXPECT_FALSE(client.IsPending(answered));
    // Once its callback has run a handle is finished, and a second answer is turned down with
    // false.
    EXPECT_FALSE(client.Respond(answered, FakeHttpClient::Reply(200)));
}

// A 200 is scripted for this URL, yet the line break in the header value wins: the request is
// checked before the script is looked at. Code that builds bad headers thus fails with the fake
// too.
TEST(FakeHttpClientTest, RefusesWhatTheRealClientRefuses) {
    FakeHttpClient client;
    HttpRequest request = Make(HttpMethod::Post, "http://a.test/x");
    request.headers.Add("token", "abc\r\nX-Admin: 1");
    client.SetReply(HttpMethod::Post, "http://a.test/x", FakeHttpClient::Reply(200));
    std::optional<HttpResponse> reply;
    client.Request(request, [&](HttpResponse r) { reply = std::move(r); });
    client.Pump();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->error, HttpErrorKind::InvalidRequest);
}

TEST(FakeHttpClientTest, DownloadsWriteSuccessfulBodiesToTheirFile) {
    test_support::TempDir dir;
    FakeHttpClient client;
    client.SetReply(HttpMethod::Get, "http://cdn.test/ok", FakeHttpClient::Reply(200, "bytes"));
    client.SetReply(HttpMethod::Get, "http://cdn.test/missing", FakeHttpClient::Reply(404, "nope"));
    std::vector<HttpResponse> replies;
    for (const char* name : {"ok", "missing"}) {
        HttpRequest request = Make(HttpMethod::Get, std::string("http://cdn.test/") + name);
        request.downloadPath = dir.Path() / name;
        client.Request(request, [&](HttpResponse r) { replies.push_back(std::move(r)); });
    }
    client.Pump();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_TRUE(replies[0].IsSuccess());
    EXPECT_TRUE(replies[0].body.empty());
    // The 5 bytes of "bytes" went to the file; the count stays although body is empty.
    EXPECT_EQ(replies[0].receivedBytes, 5);
    EXPECT_EQ(test_support::ReadFile(dir.Path() / "ok"), "bytes");
    // An error reply keeps its text in body and creates no file.
    EXPECT_EQ(replies[1].body, "nope");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing"));
}

}  // namespace

/*
 * Runs CurlHttpClient against a test HTTP server and checks what it sends, what it reports and
 * what it leaves on disk. The fixture registers the routes and starts the server before each test.
 * A test then builds a request, usually with Get, changes the fields it is about, and hands it to
 * Exchange, or to Request when it needs the handle or the callback. Replies come out of Pump, so
 * tests that call Request themselves go on to call Pump or PumpUntil. Faults such as Hang,
 * CutAfter and StallAfter are set on a route before the request that is to meet them.
 */
#include "engine/net/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/DownloadFile.h"
#include "engine/net/WebProbe.h"
#include "standin/Server.h"
#include "tests/support/NetTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using engine::net::CurlHttpClient;
using engine::net::HttpErrorKind;
using engine::net::HttpMethod;
using engine::net::HttpRequest;
using engine::net::HttpRequestHandle;
using engine::net::HttpResponse;
using test_support::Exchange;
using test_support::PumpUntil;

// Builds bytes whose value depends on their position, so a lost, repeated or shifted block shows
// up in a comparison. i * 7 alone would repeat every 256 bytes; i / 251 breaks that up: byte 0 is
// 0, but byte 256 is (1792 + 1) & 0xff = 1.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

// 2097152 bytes, far above every cut, stall and size limit used below (1000, 65536, 100000), so
// each of those takes effect in the middle of the body.
const std::string kFile = Pattern(2 * 1024 * 1024);

class CurlHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Echoes the body and reports what arrived in reply headers.
        auto echo = [](const standin::Request& request, standin::Response& response) {
            response.set_header("X-Method", request.method);
            response.set_header("X-Seen-Token", request.get_header_value("X-Token"));
            response.set_content(request.body, "application/octet-stream");
        };
        server.Get("/echo", echo);
        server.Post("/echo", echo);
        // The rest of the path is the status to send, so /status/404 answers 404 with the body
        // "s404". A tail that is not a number makes std::stoi throw.
        server.GetUnder("/status/",
                        [](const standin::Request&, standin::Response& response, const std::string& tail) {
                            response.status = std::stoi(tail);
                            // HTTP allows no body with 204 or 304, so these two are sent without
                            // one.
                            if (response.status != 204 && response.status != 304)
                                response.set_content("s" + tail, "text/plain");
                        });
        server.Get("/side-headers", [](const standin::Request&, standin::Response& response) {
            response.set_header("set-token", "t-123");
            response.set_header("New-Achievements", "[1]");
            response.set_content("ok", "text/plain");
        });
        server.Get("/moved", [](const standin::Request&, standin::Response& response) {
            response.set_redirect("/echo");
        });
        server.Get("/file", [](const standin::Request&, standin::Response& response) {
            response.set_content(kFile, "application/octet-stream");
        });
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its server.
        ASSERT_TRUE(server.Start());
    }

    std::string Url(const std::string& path) const { return server.BaseUrl() + path; }

    // Leaves the method at its default, which is GET; tests that post set it themselves. The ten
    // seconds keep a stuck exchange from waiting on and on, and tests about time-outs replace
    // them.
    HttpRequest Get(const std::string& path) const {
        HttpRequest request;
        request.url = Url(path);
        request.timeoutSeconds = 10;
        return request;
    }

    // Declared first so that it outlives the client and its connections.
    standin::Server server;
    CurlHttpClient client;
    test_support::TempDir dir;
};

TEST_F(CurlHttpClientTest, PostCarriesHeadersAndBinaryBodyBothWays) {
    HttpRequest request = Get("/echo");
    request.method = HttpMethod::Post;
    // The length is passed because the text holds a NUL, at which a plain C string would end: 7
    // bytes of JSON, the NUL, 0xff and the 5 bytes of " tail" make 14.
    request.body = std::string("{\"a\":1}\0\xff tail", 14);
    request.headers.Add("X-Token", "secret-token");
    const HttpResponse reply = Exchange(client, request);
    ASSERT_TRUE(reply.IsSuccess()) << reply.errorText;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, request.body);
    // Counts the whole body, including the part after the NUL.
    EXPECT_EQ(reply.receivedBytes, 14);
    EXPECT_EQ(reply.headers.Get("X-Method"), "POST");
    EXPECT_EQ(reply.headers.Get("X-Seen-Token"), "secret-token");
}

// Reads the request as raw text from a listener instead of through the server's parser, which
// would hide details such as the case of a header name or how an empty value is written.
TEST_F(CurlHttpClientTest, RequestOnTheWireHasExactlyTheGivenHeaders) {
    test_support::OneRequestListener listener;
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = "http://127.0.0.1:" + std::to_string(listener.Port()) + "/SDKLogin";
    request.headers.Add("token", "t1");
    request.headers.Add("verify", "");
    request.headers.Add("Content-Type", "application/json");
    request.body = "{\"k\":\"v\"}";
    EXPECT_TRUE(Exchange(client, request).IsSuccess());
    const std::string wire = listener.Received();
    EXPECT_TRUE(wire.starts_with("POST /SDKLogin HTTP/1.1\r\n")) << wire;
    EXPECT_NE(wire.find("\r\ntoken: t1\r\n"), std::string::npos) << wire;
    // libcurl takes a custom header given as "verify:" with nothing after it as an order to leave
    // that header out, so an empty value needs its special form with a semicolon to reach the
    // wire.
    EXPECT_NE(wire.find("\r\nverify:\r\n"), std::string::npos) << "an empty value is still sent: " << wire;
    EXPECT_NE(wire.find("\r\nContent-Type: application/json\r\n"), std::string::npos) << wire;
    // libcurl can add "Expect: 100-continue" to a POST by itself and then hold the body back for
    // an interim answer; the request must go out without it.
    EXPECT_EQ(wire.find("Expect:"), std::string::npos) << wire;
    // The body follows the blank line directly and ends the request, so it is sent as it is, with
    // no chunk sizes around it.
    EXPECT_TRUE(wire.ends_with("\r\n\r\n{\"k\":\"v\"}")) << wire;
}

// A POST without a body must still go out as POST and not turn into a GET; the echo route reports
// the method it saw.
TEST_F(CurlHttpClientTest, GetAndEmptyPost) {
    EXPECT_EQ(Exchange(client, Get("/echo")).headers.Get("X-Method"), "GET");
    HttpRequest post = Get("/echo");
    post.method = HttpMethod::Post;
    const HttpResponse reply = Exchange(client, post);
    EXPECT_TRUE(reply.IsSuccess());
    EXPECT_EQ(reply.headers.Get("X-Method"), "POST");
    EXPECT_EQ(reply.body, "");
}

// The server writes "set-token" and "New-Achievements"; lookups in other spellings must find them,
// since HTTP header names do not depend on case.
TEST_F(CurlHttpClientTest, ReplyHeadersAreFoundInAnyCase) {
    const HttpResponse reply = Exchange(client, Get("/side-headers"));
    EXPECT_EQ(reply.headers.Get("Set-Token"), "t-123");
    EXPECT_EQ(reply.headers.Get("SET-TOKEN"), "t-123");
    EXPECT_EQ(reply.headers.Get("new-achievements"), "[1]");
    EXPECT_FALSE(reply.headers.Has("data-trans-code"));
}

// One status and what the client should make of it. Success covers the 2xx range, with 299 as its
// upper edge, and also 304; other redirects and the 4xx and 5xx codes are replies without success.
struct StatusCase {
    int status;
    bool success;
    const char* body;
};

// GoogleTest finds this overload through the argument's namespace and prints the status in failure
// messages in place of the struct's raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.status;
}

class CurlHttpClientStatusTest : public CurlHttpClientTest,
                                 public ::testing::WithParamInterface<StatusCase> {};

TEST_P(CurlHttpClientStatusTest, ReportsStatusAndSuccess) {
    const StatusCase& c = GetParam();
    const HttpResponse reply = Exchange(client, Get("/status/" + std::to_string(c.status)));
    EXPECT_TRUE(reply.HasReply());
    // Even a 500 leaves the error at None: the error field tells whether the exchange itself
    // worked, and the status tells what the server thought of the request.
    EXPECT_EQ(reply.error, HttpErrorKind::None);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.IsSuccess(), c.success);
    EXPECT_EQ(reply.body, c.body);
}

// The last argument names the cases, giving for example "Status304". Names must be unique within
// the suite, so a status can be listed only once.
INSTANTIATE_TEST_SUITE_P(Statuses, CurlHttpClientStatusTest,
                         ::testing::Values(StatusCase{200, true, "s200"}, StatusCase{204, true, ""},
                                           StatusCase{299, true, "s299"}, StatusCase{304, true, ""},
                                           StatusCase{302, false, "s302"}, StatusCase{404, false, "s404"},
                                           StatusCase{500, false, "s500"}, StatusCase{503, false, "s503"}),
                         [](const auto& info) { return "Status" + std::to_string(info.param.status); });

// Without followRedirects the caller gets the 302 itself and can read its Location. With it, the
// same URL ends at /echo, and only the last reply is reported.
TEST_F(CurlHttpClientTest, RedirectsAreReportedUnlessFollowingIsAsked) {
    const HttpResponse plain = Exchange(client, Get("/moved"));
    EXPECT_EQ(plain.status, 302);
    EXPECT_EQ(plain.headers.Get("location"), "/echo");
    HttpRequest follow = Get("/moved");
    follow.followRedirects = true;
    const HttpResponse followed = Exchange(client, follow);
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.headers.Get("X-Method"), "GET");
    EXPECT_FALSE(followed.headers.Has("Location")) << "headers of the redirect itself are dropped";
}

// The server takes the request but does not answer within the one second allowed. As no status
// line arrived, the status stays 0, and the caller has only the error and its text to go by.
TEST_F(CurlHttpClientTest, HangingServerTimesOut) {
    server.Hang("/echo");
    HttpRequest request = Get("/echo");
    request.timeoutSeconds = 1;
    const HttpResponse reply = Exchange(client, request);
    EXPECT_FALSE(reply.HasReply());
    EXPECT_EQ(reply.error, HttpErrorKind::TimedOut);
    EXPECT_EQ(reply.status, 0);
    EXPECT_FALSE(reply.errorText.empty());
}

// RefusingPort supplies a port on which connecting fails at once, which must be told apart from a
// time-out. The error text has to name the host, so that a log shows where the connection was
// meant to go.
TEST_F(CurlHttpClientTest, RefusedConnectionFails) {
    test_support::RefusingPort refusing;
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/echo";
    const HttpResponse reply = Exchange(client, request);
    EXPECT_EQ(reply.error, HttpErrorKind::ConnectFailed);
    EXPECT_FALSE(reply.IsSuccess());
    EXPECT_NE(reply.errorText.find("127.0.0.1"), std::string::npos) << reply.errorText;
}

// The status line gets through before the connection drops after 1000 body bytes. The 200 is kept
// for information, yet HasReply is false, so callers must not judge a reply by its status alone.
TEST_F(CurlHttpClientTest, CutOffReplyIsAFailureThatKeepsItsStatus) {
    server.CutAfter("/file", 1000);
    const HttpResponse reply = Exchange(client, Get("/file"));
    EXPECT_EQ(reply.error, HttpErrorKind::CutOff);
    EXPECT_FALSE(reply.HasReply());
    EXPECT_FALSE(reply.IsSuccess());
    EXPECT_EQ(reply.status, 200);
}

// The body kept in memory is capped by maxBodyBytes. Passing the cap fails the whole request; the
// caller does not get a shortened body that looks complete.
TEST_F(CurlHttpClientTest, ReplyAboveTheLimitIsRefused) {
    HttpRequest request = Get("/file");
    request.maxBodyBytes = 1000;
    const HttpResponse reply = Exchange(client, request);
    EXPECT_EQ(reply.error, HttpErrorKind::TooLarge);
    EXPECT_FALSE(reply.IsSuccess());
}

// A request with one thing wrong. An empty url keeps the fixture's working /echo address, and an
// empty headerName adds no header, so each case spoils just one part.
struct BadRequestCase {
    const char* what;
    const char* url;
    const char* headerName;
    // A std::string, unlike the other fields, because one case carries a NUL inside the value; a
    // const char* would end there and the case would test plain "a".
    std::string headerValue;
    const char* errorPart;
};

void PrintTo(const BadRequestCase& c, std::ostream* os) {
    *os << c.what;
}

class CurlHttpClientBadRequestTest : public CurlHttpClientTest,
                                     public ::testing::WithParamInterface<BadRequestCase> {};

// Header cases keep a URL that works, so a request count of zero shows that the check came before
// the send and that the server did not do the refusing.
TEST_P(CurlHttpClientBadRequestTest, IsRefusedBeforeAnythingIsSent) {
    const BadRequestCase& c = GetParam();
    HttpRequest request = Get("/echo");
    if (c.url[0])
        request.url = c.url;
    if (c.headerName[0])
        request.headers.Add(c.headerName, c.headerValue);
    const HttpResponse reply = Exchange(client, request);
    EXPECT_EQ(reply.error, HttpErrorKind::InvalidRequest) << c.what;
    EXPECT_NE(reply.errorText.find(c.errorPart), std::string::npos) << reply.errorText;
    EXPECT_EQ(server.RequestCount("/echo"), 0u) << c.what;
}

// Written out unchecked, the value in CrLfInValue would end its own line and start a second
// header, X-Evil. ColonInName does the same from the name's side. The last column is a part of the
// error text, so each case must fail for its own reason.
INSTANTIATE_TEST_SUITE_P(
    Requests, CurlHttpClientBadRequestTest,
    ::testing::Values(BadRequestCase{"CrLfInValue", "", "X-Token", "a\r\nX-Evil: 1", "CR, LF or NUL"},
                      BadRequestCase{"LfInValue", "", "X-Token", "a\nb", "CR, LF or NUL"},
                      BadRequestCase{"CrInValue", "", "X-Token", "a\rb", "CR, LF or NUL"},
                      BadRequestCase{"NulInValue", "", "X-Token", std::string("a\0b", 3), "CR, LF or NUL"},
                      BadRequestCase{"ColonInName", "", "X-Evil: 1\r\nX", "v", "not a valid token"},
                      BadRequestCase{"SpaceInName", "", "Bad Name", "v", "not a valid token"},
                      BadRequestCase{"OtherScheme", "file:///etc/passwd", "", "", "http:// or https://"},
                      BadRequestCase{"NoHost", "http:///echo", "", "", "no host"},
                      BadRequestCase{"SpaceInUrl", "http://127.0.0.1/a b", "", "", "space or control"}),
    [](const auto& info) { return std::string(info.param.what); });

// Both are caught before sending. libcurl reads a time-out of 0 as no limit at all, so passing the
// zero on would let a request hang for good.
TEST_F(CurlHttpClientTest, GetWithBodyAndZeroTimeOutAreRefused) {
    HttpRequest withBody = Get("/echo");
    withBody.body = "x";
    EXPECT_EQ(Exchange(client, withBody).error, HttpErrorKind::InvalidRequest);
    HttpRequest noTimeOut = Get("/echo");
    noTimeOut.timeoutSeconds = 0;
    EXPECT_EQ(Exchange(client, noTimeOut).error, HttpErrorKind::InvalidRequest);
}

// Starts three requests that end in different ways: refused by the checks, refused by the network,
// and answered. The callbacks hold references to locals, so the test waits until all three have
// run before it returns.
TEST_F(CurlHttpClientTest, CallbacksRunOnlyFromPumpOnTheCallingThread) {
    std::vector<std::string> order;
    std::thread::id callbackThread;
    HttpRequest bad = Get("/echo");
    bad.headers.Add("X-Token", "a\r\nb");
    client.Request(bad, [&](HttpResponse) {
        order.push_back("bad");
        callbackThread = std::this_thread::get_id();
    });
    test_support::RefusingPort refusing;
    HttpRequest refused;
    refused.url = "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/";
    client.Request(refused, [&](HttpResponse) { order.push_back("refused"); });
    const HttpRequestHandle good =
        client.Request(Get("/echo"), [&](HttpResponse) { order.push_back("good"); });
    // Even the request that failed its checks must wait. A callback run inside Request would reach
    // the caller before it had the handle.
    EXPECT_TRUE(order.empty()) << "nothing runs inside Request";
    EXPECT_TRUE(client.IsPending(good));

    // The bad request needs no network, so it is due right now. The other two may or may not have
    // finished by this Pump, which is why only the front of the list is compared.
    client.Pump();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "bad") << "a refused request reports at the first Pump";
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    // Waits for the count alone, since the refused and the good request may finish in either
    // order.
    ASSERT_TRUE(PumpUntil(client, [&] { return order.size() == 3; }));
    EXPECT_FALSE(client.IsPending(good));
}

// Covers three states in which Cancel may be called: a transfer under way, a failed request whose
// report is still waiting for Pump, and a handle that belongs to no request, which must do no
// harm.
TEST_F(CurlHttpClientTest, CancelledRequestsNeverReport) {
    server.Hang("/echo");
    int calls = 0;
    const HttpRequestHandle hanging = client.Request(Get("/echo"), [&](HttpResponse) { ++calls; });
    HttpRequest bad = Get("/status/200");
    bad.headers.Add("X-Token", "\n");
    const HttpRequestHandle refused = client.Request(bad, [&](HttpResponse) { ++calls; });
    client.Cancel(refused);
    // Waits until the server has seen the request, so that the cancel below meets a transfer
    // really in flight and not one still to be started.
    ASSERT_TRUE(PumpUntil(client, [&] { return server.RequestCount("/echo") == 1; }));
    client.Cancel(hanging);
    client.Cancel(HttpRequestHandle{999});
    EXPECT_FALSE(client.IsPending(hanging));
    EXPECT_FALSE(client.IsPending(refused));
    bool done = false;
    // A further request is run to its end so that the client is pumped for a while after the
    // cancels; a late callback would get its chance here and raise calls.
    client.Request(Get("/status/204"), [&](HttpResponse) { done = true; });
    ASSERT_TRUE(PumpUntil(client, [&] { return done; }));
    EXPECT_EQ(calls, 0);
}

// Pump must cope with its own list changing while it runs callbacks: one entry is taken away and a
// new one is added from inside the first callback.
TEST_F(CurlHttpClientTest, CallbackCanCancelALaterOneAndStartNewRequests) {
    HttpRequest bad = Get("/echo");
    bad.headers.Add("X-Token", "\r");
    std::vector<std::string> order;
    // Captured by reference and filled in only after the first Request. That works because no
    // callback runs before Pump, by which time the handle is set.
    HttpRequestHandle second;
    client.Request(bad, [&](HttpResponse) {
        order.push_back("first");
        client.Cancel(second);
        client.Request(bad, [&](HttpResponse) { order.push_back("started in callback"); });
    });
    second = client.Request(bad, [&](HttpResponse) { order.push_back("second"); });
    client.Pump();
    // The second was cancelled before its turn, and the request started in the callback is left
    // for the next Pump. Running it in the same Pump would let a callback that keeps starting
    // requests hold the frame for ever.
    EXPECT_EQ(order, std::vector<std::string>{"first"});
    client.Pump();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "started in callback"}));
}

// With downloadPath set, the bytes go to a part file beside the target while the transfer runs,
// and only the finished file has the target's name. The body stays empty, but receivedBytes still
// gives the full 2097152.
TEST_F(CurlHttpClientTest, DownloadStreamsToTheFile) {
    const std::filesystem::path target = dir.Path() / "pack.bin";
    HttpRequest request = Get("/file");
    request.downloadPath = target;
    const HttpResponse reply = Exchange(client, request);
    ASSERT_TRUE(reply.IsSuccess()) << reply.errorText;
    EXPECT_TRUE(reply.body.empty());
    EXPECT_EQ(reply.receivedBytes, static_cast<std::int64_t>(kFile.size()));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two files of 2 MiB.
    EXPECT_TRUE(test_support::ReadFile(target) == kFile);
    EXPECT_FALSE(std::filesystem::exists(engine::net::DownloadFile::PartPath(target)));
}

TEST_F(CurlHttpClientTest, DownloadProgressWhileItRunsAndCancelRemovesThePart) {
    constexpr std::size_t kSent = 65536;
    server.StallAfter("/file", kSent);
    const std::filesystem::path target = dir.Path() / "pack.bin";
    // With 0 the total comes from the length the server announces: 65536 / 2097152 = 0.03125. With
    // 5000000 the caller's figure wins over the server's: 65536 / 5000000 = 0.0131072.
    for (const std::int64_t expected : {std::int64_t{0}, std::int64_t{5000000}}) {
        HttpRequest request = Get("/file");
        request.downloadPath = target;
        request.expectedBytes = expected;
        bool called = false;
        const HttpRequestHandle handle = client.Request(request, [&](HttpResponse) { called = true; });
        // The server sends exactly kSent bytes and then stalls, so the count settles on this value
        // and the request stays open for the checks. Progress may have nothing to give, so it is
        // tested before use.
        ASSERT_TRUE(PumpUntil(client, [&] {
            auto progress = client.Progress(handle);
            return progress && progress->receivedBytes == static_cast<std::int64_t>(kSent);
        }));
        const engine::net::HttpProgress progress = *client.Progress(handle);
        const std::int64_t announced = expected > 0 ? expected : static_cast<std::int64_t>(kFile.size());
        EXPECT_EQ(progress.expectedBytes, announced);
        EXPECT_DOUBLE_EQ(progress.Fraction(), static_cast<double>(kSent) / static_cast<double>(announced));
        EXPECT_TRUE(std::filesystem::exists(engine::net::DownloadFile::PartPath(target)));
        EXPECT_FALSE(std::filesystem::exists(target));

        // Cancel removes the part file before it returns, with no Pump in between. The second
        // round downloads to the same target and starts from a clean folder.
        client.Cancel(handle);
        EXPECT_FALSE(client.Progress(handle).has_value());
        EXPECT_FALSE(std::filesystem::exists(engine::net::DownloadFile::PartPath(target)));
        client.Pump();
        EXPECT_FALSE(called);
    }
}

// The 100000 bytes that arrive go to the part file only, so a failed update leaves the copy from
// before in place and usable.
TEST_F(CurlHttpClientTest, CutOffDownloadFailsAndKeepsTheEarlierFile) {
    const std::filesystem::path target = dir.Write("pack.bin", "older copy");
    server.CutAfter("/file", 100000);
    HttpRequest request = Get("/file");
    request.downloadPath = target;
    const HttpResponse reply = Exchange(client, request);
    EXPECT_EQ(reply.error, HttpErrorKind::CutOff);
    EXPECT_FALSE(reply.IsSuccess());
    EXPECT_EQ(test_support::ReadFile(target), "older copy");
    EXPECT_FALSE(std::filesystem::exists(engine::net::DownloadFile::PartPath(target)));
}

TEST_F(CurlHttpClientTest, DownloadLargerThanExpectedOrTheLimitFailsAndLeavesNoFile) {
    const std::filesystem::path target = dir.Path() / "pack.bin";
    for (const bool byExpectation : {true, false}) {
        HttpRequest request = Get("/file");
        request.downloadPath = target;
        if (byExpectation) {
            // One byte less than the file, 2097151: expectedBytes is a hard upper limit as well as
            // the total for progress, and even a single byte too many fails the download.
            request.expectedBytes = static_cast<std::int64_t>(kFile.size()) - 1;
        } else {
            request.maxDownloadBytes = 1000;
        }
        const HttpResponse reply = Exchange(client, request);
        EXPECT_EQ(reply.error, HttpErrorKind::TooLarge);
        EXPECT_FALSE(reply.IsSuccess());
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_FALSE(std::filesystem::exists(engine::net::DownloadFile::PartPath(target)));
    }
}

// Only a successful reply belongs in the target. The text of a 404 is put in body, where the
// caller can read it, and no file of either name is left.
TEST_F(CurlHttpClientTest, FailedDownloadKeepsItsErrorBodyInMemory) {
    const std::filesystem::path target = dir.Path() / "pack.bin";
    HttpRequest request = Get("/status/404");
    request.downloadPath = target;
    const HttpResponse reply = Exchange(client, request);
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body, "s404");
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(engine::net::DownloadFile::PartPath(target)));
}

// The file problem is found before any connection is made, as the request count of 0 shows, but it
// is still reported through the callback and not from Request.
TEST_F(CurlHttpClientTest, DownloadIntoAMissingFolderFailsAtTheNextPump) {
    HttpRequest request = Get("/file");
    request.downloadPath = dir.Path() / "missing" / "pack.bin";
    std::optional<HttpResponse> reply;
    client.Request(request, [&](HttpResponse r) { reply = std::move(r); });
    EXPECT_FALSE(reply);
    client.Pump();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->error, HttpErrorKind::FileError);
    EXPECT_EQ(server.RequestCount("/file"), 0u);
}

TEST_F(CurlHttpClientTest, ProbeReportsSuccessOrFailure) {
    server.Hang("/hang");
    test_support::RefusingPort refusing;
    std::vector<std::pair<std::string, bool>> results;
    // The name is captured by copy because the callback runs long after this lambda has returned;
    // results lives to the end of the test and can be held by reference.
    auto probe = [&](const std::string& name, std::string url, int seconds) {
        engine::net::SendProbe(client, std::move(url), seconds,
                               [&results, name](bool ok) { results.emplace_back(name, ok); });
    };
    probe("204", Url("/status/204"), 2);
    probe("500", Url("/status/500"), 2);
    probe("hang", Url("/hang"), 1);
    probe("refused", "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/", 2);
    // All four probes run side by side and finish in an order set by the network, so the results
    // are sorted by name before they are compared.
    ASSERT_TRUE(PumpUntil(client, [&] { return results.size() == 4; }));
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<std::pair<std::string, bool>>{
                           {"204", true}, {"500", false}, {"hang", false}, {"refused", false}}));
}

// The client lives in an inner block so that its destructor runs before the checks. The destructor
// must drop the request without calling back and take the part file with it.
TEST_F(CurlHttpClientTest, DestroyingTheClientDropsPendingRequests) {
    server.StallAfter("/file", 1000);
    const std::filesystem::path target = dir.Path() / "pack.bin";
    bool called = false;
    {
        CurlHttpClient shortLived;
        HttpRequest request = Get("/file");
        request.downloadPath = target;
        const HttpRequestHandle handle = shortLived.Request(request, [&](HttpResponse) { called = true; });
        // Waits until all 1000 bytes have arrived, so that the client is destroyed in the middle
        // of writing a download.
        ASSERT_TRUE(PumpUntil(shortLived, [&] {
            auto progress = shortLived.Progress(handle);
            return progress && progress->receivedBytes == 1000;
        }));
    }
    EXPECT_FALSE(called);
    EXPECT_FALSE(std::filesystem::exists(engine::net::DownloadFile::PartPath(target)));
}

}  // namespace

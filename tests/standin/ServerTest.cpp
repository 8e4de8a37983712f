#include "standin/Server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "tests/support/NetTestSupport.h"

namespace {

using engine::net::HttpErrorKind;
using engine::net::HttpMethod;
using engine::net::HttpRequest;
using engine::net::HttpResponse;

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start()); }

    HttpResponse Send(HttpMethod method, const std::string& path, double timeoutSeconds = 10) {
        HttpRequest request;
        request.method = method;
        request.url = server.BaseUrl() + path;
        request.timeoutSeconds = timeoutSeconds;
        return test_support::Exchange(client, request);
    }
    std::string BodyOf(const std::string& path) { return Send(HttpMethod::Get, path).body; }

    standin::Server server;
    engine::net::CurlHttpClient client;
};

TEST_F(ServerTest, ExactRoutesWinOverPrefixesAndTheLongestPrefixWins) {
    // The handler holds its own copy of the name, because it is called long after this lambda has
    // returned.
    auto named = [](std::string name) {
        return [name](const standin::Request&, standin::Response& response, const std::string& tail) {
            response.set_content(name + ":" + tail, "text/plain");
        };
    };
    // The shorter prefix is registered first, so picking the first match would fail. "/a/b/c" fits
    // both "/a/" with tail "b/c" and "/a/b/" with tail "c", and the expected "ab:c" shows the
    // longer one winning.
    server.GetUnder("/a/", named("a"));
    server.GetUnder("/a/b/", named("ab"));
    server.Get("/a/b/exact", [](const standin::Request&, standin::Response& response) {
        response.set_content("exact", "text/plain");
    });
    EXPECT_EQ(BodyOf("/a/x/y"), "a:x/y");
    EXPECT_EQ(BodyOf("/a/b/c"), "ab:c");
    EXPECT_EQ(BodyOf("/a/b/exact"), "exact");
    EXPECT_EQ(BodyOf("/a/b/with%20space"), "ab:with space") << "the tail is decoded";
    EXPECT_EQ(Send(HttpMethod::Get, "/elsewhere").status, 404);
    EXPECT_EQ(Send(HttpMethod::Post, "/a/x").status, 404) << "GET routes do not answer POST";
}

TEST_F(ServerTest, RoutesAddedWhileRunningAnswer) {
    // Proves that the path had no answer before, so the later reply comes from the route added to
    // the running server.
    EXPECT_EQ(Send(HttpMethod::Post, "/late").status, 404);
    server.Post("/late", [](const standin::Request& request, standin::Response& response) {
        response.set_content("got " + request.body, "text/plain");
    });
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = server.BaseUrl() + "/late";
    request.body = std::string(1, 'x');  // GCC 12 misreports the literal assignment (-Wrestrict)
    EXPECT_EQ(test_support::Exchange(client, request).body, "got x");
}

TEST_F(ServerTest, StatusFaultReplacesTheHandlerUntilCleared) {
    // Atomic because the handler increments it on a server thread while the test reads it here.
    std::atomic<int> runs = 0;
    server.Get("/op", [&](const standin::Request&, standin::Response& response) {
        ++runs;
        response.set_content("fine", "text/plain");
    });
    for (int status : {500, 404, 503}) {
        server.Fail("/op", status);
        EXPECT_EQ(Send(HttpMethod::Get, "/op").status, status);
        EXPECT_EQ(Send(HttpMethod::Post, "/op").status, status) << "faults apply to every method";
    }
    EXPECT_EQ(runs, 0);
    server.ClearFault("/op");
    EXPECT_EQ(BodyOf("/op"), "fine");
    EXPECT_EQ(runs, 1);
    // Three statuses with two requests each make 6, and the request after clearing makes 7.
    // Requests answered by a fault count although the handler did not run for them.
    EXPECT_EQ(server.RequestCount("/op"), 7u);
    EXPECT_EQ(server.RequestCount("/never"), 0u);
}

TEST_F(ServerTest, CutAfterSendsOnlyThePrefixAndStopsAHangingRequest) {
    server.Get("/body", [](const standin::Request&, standin::Response& response) {
        response.set_content(std::string(5000, 'x'), "text/plain");
    });
    server.CutAfter("/body", 6000);
    EXPECT_EQ(BodyOf("/body").size(), 5000u) << "a cut beyond the end sends everything";
    server.CutAfter("/body", 0);
    // Cutting at 0 still starts a reply, so the client reports a broken transfer and not an empty
    // success.
    EXPECT_EQ(Send(HttpMethod::Get, "/body").error, HttpErrorKind::CutOff);
    server.Hang("/body");
    EXPECT_EQ(Send(HttpMethod::Get, "/body", 1).error, HttpErrorKind::TimedOut);
    // The client has given up, but the fault is still in place. Stop has to return regardless; if
    // it waited for the hanging request to finish, the test would never end.
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
}

TEST_F(ServerTest, HandlerThatThrowsAnswers500AndLogs) {
    engine::LogCapture log;
    // The server must catch this itself, since an exception that escapes a thread ends the whole
    // process. The log line has to name both the path and the exception's text.
    server.Get("/boom",
               [](const standin::Request&, standin::Response&) { throw std::runtime_error("bad state"); });
    const HttpResponse reply = Send(HttpMethod::Get, "/boom");
    EXPECT_EQ(reply.status, 500);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "stand-in handler for /boom failed: bad state"));
}

TEST_F(ServerTest, TakenPortIsRefusedAndAStoppedServerStartsAgain) {
    standin::Server second;
    // The fixture's server already holds this port, so Start reports the failure by returning
    // false.
    EXPECT_FALSE(second.Start(server.Port()));
    server.Get("/ping", [](const standin::Request&, standin::Response& response) {
        response.set_content("pong", "text/plain");
    });
    server.Stop();
    // Routes survive the stop, as "/ping" is not registered again. The URL is built from BaseUrl()
    // for each request, so the test does not depend on getting the same port back.
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(BodyOf("/ping"), "pong");
}

}  // namespace

/*
 * Drives DefaultRequest against a fake HTTP client: a task started on a component sends the POST,
 * a headless runner steps the engine, and the callback's FinishedRequest is collected for the
 * assertions. The account context in info is both input and output, because headers are built from
 * it and a reply header can write a new token back into it. Most tests fill the context and script
 * the reply before sending, then run the loop until enough results have arrived. Where timing
 * matters no reply is scripted, so the request stays pending until the test answers it or destroys
 * its host.
 */
#include "game/accountservice/DefaultRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/net/FakeHttpClient.h"
#include "engine/net/HttpService.h"
#include "game/accountservice/AccountPaths.h"
#include "game/accountservice/RequestRecords.h"

namespace {

using engine::LogLevel;
using engine::net::FakeHttpClient;
using engine::net::HttpErrorKind;
using engine::net::HttpHeaders;
using engine::net::HttpMethod;
using Sarvolix::FinishedRequest;

// Has no trailing slash because Url() joins by plain concatenation and the account paths bring
// their own leading slash.
constexpr const char* kBase = "https://accounts.example.test";

// Adds no behaviour; it exists to own the request tasks, so that destroying its object can cut a
// running request short.
class Host : public engine::Component {};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

class DefaultRequestTest : public ::testing::Test {
protected:
    // The language has an i18n value of its own, zh-CHT, so a header check can tell a value read
    // from the context from the en-US fallback. The request keeps sharing info after SetInfo,
    // which is why tests may still edit info before they send.
    void SetUp() override {
        engine::net::InstallHttpClient(runner.GetApp(), http);
        host = engine::GameObject::Create("AccountHost")->AddComponent<Host>();
        info->deviceId = "5f0c2a9e-0d7b-4c1e-9a43-2b8d7e6f1a00";
        info->systemLanguage = engine::SystemLanguage::ChineseTraditional;
        request.SetInfo(info);
    }

    // Scripted replies are registered under method and full URL, so this must produce the same
    // string that the request builds.
    std::string Url(std::string_view path) const { return std::string(kBase) + std::string(path); }

    // Sends and records what the callback received.
    engine::TaskHandle Send(std::string_view path, std::string data = "{}") {
        // The callback appends a copy, so finished is in order of completion, which need not be
        // the order of sending.
        return host->StartTask(request.SendHttp(std::string(path), std::move(data),
                                                [this](const FinishedRequest& r) { finished.push_back(r); }));
    }
    // The count covers the whole test, not the results since the last wait: a test that has
    // already seen one result passes 2 to wait for the next. The limit turns a lost callback into
    // a failed assertion instead of an endless loop.
    bool RunUntilFinished(std::size_t count = 1) {
        return runner.RunUntil([&] { return finished.size() >= count; }, 30);
    }
    // Copies the headers in the order sent, so comparing the result with a list also catches
    // extra, repeated or reordered headers. An index beyond the recorded requests throws from
    // at().
    HeaderList SentHeaders(std::size_t index = 0) const {
        const auto& entries = http->Requests().at(index).request.headers.Entries();
        return HeaderList(entries.begin(), entries.end());
    }

    engine::HeadlessRunner runner;
    engine::LogCapture log;
    std::shared_ptr<FakeHttpClient> http = std::make_shared<FakeHttpClient>();
    // Belongs to its GameObject, not to the fixture; once that object is destroyed the pointer
    // must not be used.
    Host* host = nullptr;
    std::shared_ptr<Sarvolix::SdkGameInfo> info = std::make_shared<Sarvolix::SdkGameInfo>();
    // Initialised from http, so it has to stay declared below it: members are constructed in order
    // of declaration.
    Sarvolix::DefaultRequest request{http, kBase};
    std::vector<FinishedRequest> finished;
};

// An unset token or email must leave its header out altogether instead of sending it empty, which
// only the comparison of the full list can show.
TEST_F(DefaultRequestTest, WithoutTokenOrEmailOnlyTheFiveFixedHeadersGo) {
    http->SetReply(HttpMethod::Post, Url(Sarvolix::AccountPaths::kCheckEmail),
                   FakeHttpClient::Reply(200, "{}"));
    Send(Sarvolix::AccountPaths::kCheckEmail, Sarvolix::CheckEmailData{"a@b.cd"}.ToJson());
    ASSERT_TRUE(RunUntilFinished());

    const auto& sent = http->Requests().at(0).request;
    EXPECT_EQ(sent.method, HttpMethod::Post);
    EXPECT_EQ(sent.url, "https://accounts.example.test/account/check_email");
    EXPECT_EQ(sent.body, R"({"email":"a@b.cd"})");
    EXPECT_EQ(SentHeaders(), (HeaderList{{"game_id", "tendrogames.quorvel"},
                                         {"device_id", "5f0c2a9e-0d7b-4c1e-9a43-2b8d7e6f1a00"},
                                         {"channel_id", "0"},
                                         {"i18n", "zh-CHT"},
                                         {"Content-Type", "application/json"}}));
}

// Korean has no i18n value of its own and so falls back to en-US. The two optional headers go
// between i18n and Content-Type, which stays last.
TEST_F(DefaultRequestTest, TokenAndEmailFollowI18nInThatOrder) {
    info->accessToken = "tok-1";
    info->email = "player@example.com";
    info->systemLanguage = engine::SystemLanguage::Korean;
    http->SetReply(HttpMethod::Post, Url(Sarvolix::AccountPaths::kLogin), FakeHttpClient::Reply(200, "{}"));
    Send(Sarvolix::AccountPaths::kLogin);
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_EQ(SentHeaders(), (HeaderList{{"game_id", "tendrogames.quorvel"},
                                         {"device_id", "5f0c2a9e-0d7b-4c1e-9a43-2b8d7e6f1a00"},
                                         {"channel_id", "0"},
                                         {"i18n", "en-US"},
                                         {"token", "tok-1"},
                                         {"email", "player@example.com"},
                                         {"Content-Type", "application/json"}}));
}

// An empty optional means the reply has no token header, while an empty string means the header is
// there without a value; both must leave the old token alone. tokenAfter is checked twice, in the
// context and in the next request.
struct TokenCase {
    const char* name;
    int status;
    std::optional<std::string> setToken;
    std::string tokenAfter;
    friend void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }
};

class SetTokenTest : public DefaultRequestTest, public testing::WithParamInterface<TokenCase> {};

// Each reply that arrives may renew the token, whatever its status; the next request carries it.
TEST_P(SetTokenTest, ReplyHeaderRenewsTheTokenForTheNextRequest) {
    const TokenCase& c = GetParam();
    info->accessToken = "old-token";
    HttpHeaders headers;
    // Spelled with capitals here and in lower case in other tests, so the lookup of the reply
    // header has to ignore case.
    if (c.setToken)
        headers.Add("Set_Token", *c.setToken);
    http->QueueReply(HttpMethod::Post, Url(Sarvolix::AccountPaths::kLogin),
                     FakeHttpClient::Reply(c.status, R"({"code":1,"msg":"x"})", headers));
    http->QueueReply(HttpMethod::Post, Url(Sarvolix::AccountPaths::kCheckEmail),
                     FakeHttpClient::Reply(200, "{}"));
    // For the 503 row: the reply counts as an HTTP error, yet its header still turns old-token
    // into fresh, and the second request then sends fresh.
    Send(Sarvolix::AccountPaths::kLogin);
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_EQ(info->accessToken, c.tokenAfter);
    EXPECT_EQ(finished[0].status, c.status);
    EXPECT_EQ(finished[0].IsHttpError(), c.status >= 400);

    // Sent only after the first result is in, since the token has to be stored before the next
    // headers are built.
    Send(Sarvolix::AccountPaths::kCheckEmail);
    ASSERT_TRUE(RunUntilFinished(2));
    EXPECT_EQ(http->Requests().at(1).request.headers.Get("token"), c.tokenAfter);
}

INSTANTIATE_TEST_SUITE_P(Replies, SetTokenTest,
                         testing::Values(TokenCase{"NoHeader", 200, std::nullopt, "old-token"},
                                         TokenCase{"EmptyHeader", 200, "", "old-token"},
                                         TokenCase{"NewOnSuccess", 200, "fresh", "fresh"},
                                         TokenCase{"NewOnBadRequest", 400, "fresh", "fresh"},
                                         TokenCase{"NewOnServerError", 503, "fresh", "fresh"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no reply there is no status and no header: status stays 0, the error kind tells what
// happened, and the token is untouched. A network error and an HTTP error exclude each other here,
// so callers can branch on them.
TEST_F(DefaultRequestTest, NetworkFailureReachesTheCallbackAndKeepsTheToken) {
    info->accessToken = "kept";
    http->SetReply(HttpMethod::Post, Url(Sarvolix::AccountPaths::kRegister),
                   FakeHttpClient::Failure(HttpErrorKind::ConnectFailed, "connection refused"));
    Send(Sarvolix::AccountPaths::kRegister);
    ASSERT_TRUE(RunUntilFinished());
    const FinishedRequest& r = finished[0];
    EXPECT_TRUE(r.IsNetworkError());
    EXPECT_FALSE(r.IsHttpError());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.networkError, HttpErrorKind::ConnectFailed);
    EXPECT_EQ(r.path, "/account/register");
    EXPECT_EQ(info->accessToken, "kept");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "connection refused"));
    Sarvolix::ReplyError error;
    // There is no body to parse, so reading the message must yield nothing.
    EXPECT_FALSE(r.ReadMsg(error));
}

// The four texts cover both directions: the token and password that are sent, and the token and
// body that come back.
TEST_F(DefaultRequestTest, StatusIsLoggedButNeverTheBodyOrTokens) {
    info->accessToken = "secret-token-A";
    HttpHeaders headers;
    headers.Add("set_token", "secret-token-B");
    http->SetReply(HttpMethod::Post, Url(Sarvolix::AccountPaths::kLogin),
                   FakeHttpClient::Reply(403, R"({"code":7,"msg":"reply-body-text"})", headers));
    Send(Sarvolix::AccountPaths::kLogin, Sarvolix::LoginWithPasswordData{"a@b.cd", "Pass-word-1"}.ToJson());
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "403"));
    // Goes through the entries of all levels, so lowering the level of a message would not hide a
    // leak from this test.
    for (const auto& entry : log.Entries()) {
        for (const char* secret : {"secret-token-A", "secret-token-B", "Pass-word-1", "reply-body-text"})
            EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
    }
    // Keeping the body out of the log must not keep it from the caller, who still reads code 7
    // from it.
    Sarvolix::ReplyError error;
    auto msg = finished[0].ReadMsg(error);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->code, 7);
}

TEST_F(DefaultRequestTest, TaskEndsOnlyAfterTheCallbackRan) {
    // Declared ahead of StartTask so the callback can refer to it. With no reply scripted, the
    // callback cannot run before the assignment is done.
    engine::TaskHandle handle;
    // Stays empty if the callback is not called, which a plain bool could not tell apart from a
    // task that had already ended.
    std::optional<bool> runningInCallback;
    handle = host->StartTask(
        request.SendHttp(std::string(Sarvolix::AccountPaths::kSendEmail), "{}",
                         [&](const FinishedRequest&) { runningInCallback = handle.IsRunning(); }));
    runner.Steps(3);
    EXPECT_TRUE(handle.IsRunning()) << "no reply yet";
    ASSERT_EQ(http->Waiting().size(), 1u);
    http->Respond(http->Waiting()[0], FakeHttpClient::Reply(200, R"({"code":0,"msg":""})"));
    ASSERT_TRUE(runner.RunUntil([&] { return handle.IsDone(); }, 30));
    ASSERT_TRUE(runningInCallback.has_value());
    EXPECT_TRUE(*runningInCallback);
    // The task has to run to its own end, not be cut off by a stop.
    EXPECT_FALSE(handle.WasStopped());
}

// The empty braces pass no callback, so the request has to check for one before calling it and
// still finish.
TEST_F(DefaultRequestTest, WithoutCallbackTheTaskStillEnds) {
    http->SetReply(HttpMethod::Post, Url(Sarvolix::AccountPaths::kSendEmail),
                   FakeHttpClient::Reply(200, "{}"));
    auto handle =
        host->StartTask(request.SendHttp(std::string(Sarvolix::AccountPaths::kSendEmail), "{}", {}));
    EXPECT_TRUE(runner.RunUntil([&] { return handle.IsDone(); }, 30));
}

TEST_F(DefaultRequestTest, DestroyingTheHostCancelsTheRequestAndCallsNothing) {
    Send(Sarvolix::AccountPaths::kCheckCode);
    // Lets the request reach the client first; otherwise there would be nothing to cancel.
    runner.Step();
    engine::GameObject::Destroy(&host->GetGameObject());
    runner.Step();
    ASSERT_EQ(http->Requests().size(), 1u);
    EXPECT_TRUE(http->Requests()[0].cancelled);
    // Further steps give a late callback the chance to show up before the list is checked.
    runner.Steps(5);
    EXPECT_TRUE(finished.empty());
}

// An e-mail typed with a line break would split the request's header; the client refuses to send it.
TEST_F(DefaultRequestTest, HeaderValueWithLineBreakIsReportedAsAFailedRequest) {
    info->email = "a@b.cd\r\nX-Injected: 1";
    Send(Sarvolix::AccountPaths::kLogin);
    ASSERT_TRUE(RunUntilFinished());
    // The refusal takes the same route as a lost connection, so callers need only one failure path
    // and tell the two apart by kind.
    EXPECT_TRUE(finished[0].IsNetworkError());
    EXPECT_EQ(finished[0].networkError, HttpErrorKind::InvalidRequest);
    EXPECT_TRUE(http->Waiting().empty());
}

TEST_F(DefaultRequestTest, ConcurrentRequestsEachGetTheirOwnReply) {
    Send(Sarvolix::AccountPaths::kSendEmail);
    Send(Sarvolix::AccountPaths::kLogin);
    runner.Step();
    // A copy, so index 0 still means the mail request after entry 1 has been answered.
    auto waiting = http->Waiting();
    ASSERT_EQ(waiting.size(), 2u);
    HttpHeaders headers;
    headers.Add("set_token", "from-login");
    // Answered in reverse order: login was sent second but finishes first, so the path in the
    // result has to come from the request itself. The later mail reply has no token header and
    // must leave from-login in place.
    http->Respond(waiting[1], FakeHttpClient::Reply(200, R"({"code":0,"msg":"login"})", headers));
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_EQ(finished[0].path, "/account/login");
    http->Respond(waiting[0], FakeHttpClient::Reply(200, R"({"code":0,"msg":"mail"})"));
    ASSERT_TRUE(RunUntilFinished(2));
    EXPECT_EQ(finished[1].path, "/account/send_email");
    EXPECT_EQ(info->accessToken, "from-login");
}

// A null context is ignored and the earlier one kept. The context is shared, not copied, so a
// device id changed after SetInfo still appears in the next request.
TEST_F(DefaultRequestTest, SetInfoSharesTheContextWithItsOwner) {
    auto other = std::make_shared<Sarvolix::SdkGameInfo>();
    request.SetInfo(other);
    request.SetInfo(nullptr);
    EXPECT_EQ(request.GameInfo(), other);
    other->deviceId = "changed-later";
    http->SetReply(HttpMethod::Post, Url(Sarvolix::AccountPaths::kLogin), FakeHttpClient::Reply(200, "{}"));
    Send(Sarvolix::AccountPaths::kLogin);
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_EQ(http->Requests().at(0).request.headers.Get("device_id"), "changed-later");
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/net/CurlHttpClient.h"
#include "engine/net/HttpService.h"
#include "game/accountservice/AccountPaths.h"
#include "game/accountservice/DefaultRequest.h"
#include "game/accountservice/RequestRecords.h"
#include "standin/StandinServices.h"
#include "tests/support/NetTestSupport.h"

namespace {

using engine::net::HttpErrorKind;
using Sarvolix::FinishedRequest;
using Sarvolix::ReplyError;
using Sarvolix::ReplyProblem;
namespace Paths = Sarvolix::AccountPaths;
namespace Codes = standin::AccountCodes;

constexpr const char* kPassword = "Harbor5Light";

// Has no behaviour of its own; it gives the request tasks a component to run on.
class Host : public engine::Component {};

// The iteration count decides how long each password hash takes, and nearly every test here
// registers or logs in.
standin::StandinOptions FastHashing() {
    standin::StandinOptions options;
    options.accounts.store.hashIterations = 1000;
    return options;
}

// The account client as the game runs it: the request channel on a host component, the curl client
// pumped by the frame loop, the stand-in service on loopback.
class AccountRoadTest : public ::testing::Test {
protected:
    // The service starts first because the request object is built with its address. The request
    // gets the same info pointer that the fixture keeps, which is how the tests see a token
    // arrive. If the service does not start, the failed assertion keeps the test body from
    // running.
    void SetUp() override {
        ASSERT_TRUE(services.Start());
        engine::net::InstallHttpClient(runner.GetApp(), http);
        host = engine::GameObject::Create("AccountHost")->AddComponent<Host>();
        info->deviceId = "7e1d0c3a-5b7f-4d2e-8a61-0c9b3f2e4d10";
        info->systemLanguage = engine::SystemLanguage::ChineseTraditional;
        request = std::make_unique<Sarvolix::DefaultRequest>(http, services.BaseUrl());
        request->SetInfo(info);
    }

    // Turns an asynchronous request into a plain call. The callback stores its result in a local
    // variable by reference, so the task must have ended before this returns. Since the function
    // returns a value it cannot use ASSERT; a request that never finishes is recorded as a failure
    // and yields an empty result.
    FinishedRequest Send(std::string_view path, std::string body) {
        std::optional<FinishedRequest> finished;
        auto handle = host->StartTask(request->SendHttp(std::string(path), std::move(body),
                                                        [&](const FinishedRequest& r) { finished = r; }));
        // Two things have to move: the curl client, pumped by the helper, and the frame loop,
        // stepped in the condition, which lets the waiting task go on.
        const bool ended = test_support::PumpUntil(*http, [&] {
            runner.Step();
            return handle.IsDone();
        });
        EXPECT_TRUE(ended) << path;
        EXPECT_TRUE(finished) << path;
        return finished.value_or(FinishedRequest{});
    }
    // The envelope code of a reply that must be readable.
    int CodeOf(const FinishedRequest& r) {
        ReplyError error;
        auto msg = r.ReadMsg(error);
        EXPECT_TRUE(msg) << r.path << ": " << error.text;
        // The -1 follows a failure that is already recorded, and spares the caller from reading an
        // absent message.
        return msg ? msg->code : -1;
    }
    // The latest code sent to this address for this kind of transaction, or an empty string when
    // there was none.
    std::string Mailed(const std::string& to, const std::string& transaction) {
        auto mail = services.Accounts().Mailbox().Last(to, transaction);
        return mail ? mail->code : std::string();
    }
    // Registers as the window would and leaves the context signed in.
    void SignUp(const std::string& email) {
        // Set before the first request and kept afterwards, because SafetyCode reads the address
        // from here.
        info->email = email;
        Send(Paths::kSendEmail, Sarvolix::SendEmailData{email, "register"}.ToJson());
        FinishedRequest r = Send(
            Paths::kRegister, Sarvolix::RegisterData{email, kPassword, Mailed(email, "register")}.ToJson());
        ASSERT_EQ(r.status, 200);
        ASSERT_FALSE(info->accessToken.empty());
    }
    // Requests and confirms a safety code for a change; the accepted code.
    std::string SafetyCode(const std::string& transaction) {
        Send(Paths::kSendEmail, Sarvolix::SendEmailData{info->email, transaction}.ToJson());
        const std::string code = Mailed(info->email, transaction);
        // The check confirms the code without using it up: the caller sends the same code again
        // with the actual change.
        FinishedRequest r =
            Send(Paths::kCheckCode, Sarvolix::SafetyCheckData{info->email, transaction, code}.ToJson());
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(CodeOf(r), Codes::kOk);
        return code;
    }

    // Members are destroyed in reverse order, so the service declared first outlives the client
    // and the request that talk to it.
    standin::StandinServices services{FastHashing()};
    engine::HeadlessRunner runner;
    std::shared_ptr<engine::net::CurlHttpClient> http = std::make_shared<engine::net::CurlHttpClient>();
    Host* host = nullptr;
    std::shared_ptr<Sarvolix::SdkGameInfo> info = std::make_shared<Sarvolix::SdkGameInfo>();
    std::unique_ptr<Sarvolix::DefaultRequest> request;
};

TEST_F(AccountRoadTest, RegistrationSignsInAndTheTokenLogsInSilentlyLater) {
    FinishedRequest r = Send(Paths::kCheckEmail, Sarvolix::CheckEmailData{"new@example.com"}.ToJson());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(CodeOf(r), Codes::kNewAddress);

    r = Send(Paths::kSendEmail, Sarvolix::SendEmailData{"new@example.com", "register"}.ToJson());
    EXPECT_EQ(CodeOf(r), Codes::kOk);
    const std::string code = Mailed("new@example.com", "register");
    ASSERT_EQ(code.size(), 6u);

    // The mailed code could happen to be 123456, so the wrong one is chosen to differ from it.
    const std::string wrong = code == "123456" ? "654321" : "123456";
    r = Send(Paths::kRegister, Sarvolix::RegisterData{"new@example.com", kPassword, wrong}.ToJson());
    EXPECT_TRUE(r.IsHttpError());
    EXPECT_EQ(CodeOf(r), Codes::kWrongCode);
    // The right code with a bad password. The refusal must leave the code usable, since the same
    // one registers the account below.
    r = Send(Paths::kRegister, Sarvolix::RegisterData{"new@example.com", "short", code}.ToJson());
    EXPECT_EQ(CodeOf(r), Codes::kWeakPassword);
    EXPECT_TRUE(info->accessToken.empty());

    r = Send(Paths::kRegister, Sarvolix::RegisterData{"new@example.com", kPassword, code}.ToJson());
    ASSERT_EQ(r.status, 200);
    ReplyError error;
    auto msg = r.ReadMsg(error);
    ASSERT_TRUE(msg) << error.text;
    EXPECT_EQ(msg->code, 0);
    // The message inside the envelope is itself a document, which holds the user's details and is
    // read in a second step.
    auto user = Sarvolix::ReadUserInfo(msg->msg, error);
    ASSERT_TRUE(user) << error.text;
    EXPECT_EQ(user->email, "new@example.com");
    const std::string token = info->accessToken;
    EXPECT_EQ(token.size(), 64u) << "the reply's set_token became the context's token";

    r = Send(Paths::kInsensitiveLogin, Sarvolix::InsensitiveLoginData{"new@example.com", token}.ToJson());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(CodeOf(r), Codes::kOk);
    // A refused token is a 401, unlike the 400 that a wrong password or code gets in the tests
    // below.
    r = Send(Paths::kInsensitiveLogin, Sarvolix::InsensitiveLoginData{"new@example.com", "forged"}.ToJson());
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(CodeOf(r), Codes::kNotSignedIn);
    // The same question as at the start now has a different answer, because the address belongs to
    // an account with a password.
    EXPECT_EQ(CodeOf(Send(Paths::kCheckEmail, Sarvolix::CheckEmailData{"new@example.com"}.ToJson())),
              Codes::kHasPassword);
}

TEST_F(AccountRoadTest, PasswordAndCodeLoginsEachRenewTheToken) {
    SignUp("p@example.com");
    const std::string first = info->accessToken;
    // Emptied so that a token found here later can only have come from a login reply.
    info->accessToken.clear();

    FinishedRequest r =
        Send(Paths::kLogin, Sarvolix::LoginWithPasswordData{"p@example.com", "Wrong9Pass"}.ToJson());
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(CodeOf(r), Codes::kWrongCredentials);
    EXPECT_TRUE(info->accessToken.empty());

    r = Send(Paths::kLogin, Sarvolix::LoginWithPasswordData{"p@example.com", kPassword}.ToJson());
    EXPECT_EQ(CodeOf(r), Codes::kOk);
    const std::string second = info->accessToken;
    EXPECT_FALSE(second.empty());
    EXPECT_NE(second, first);

    Send(Paths::kSendEmail, Sarvolix::SendEmailData{"p@example.com", "login"}.ToJson());
    r = Send(Paths::kLogin, Sarvolix::LoginWithCodeData{"p@example.com", "abcdef"}.ToJson());
    EXPECT_EQ(CodeOf(r), Codes::kWrongCode);
    r = Send(Paths::kLogin,
             Sarvolix::LoginWithCodeData{"p@example.com", Mailed("p@example.com", "login")}.ToJson());
    EXPECT_EQ(CodeOf(r), Codes::kOk);
    // Each successful login hands out a new token, so the one from the password login is replaced.
    EXPECT_NE(info->accessToken, second);
}

TEST_F(AccountRoadTest, SafetyCheckThenPasswordChangeNeedsTheRenewedToken) {
    SignUp("p@example.com");
    // No code for this transaction has been mailed yet, so there is none that this could match.
    FinishedRequest r = Send(
        Paths::kCheckCode, Sarvolix::SafetyCheckData{"p@example.com", "change_password", "000000"}.ToJson());
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(CodeOf(r), Codes::kWrongCode);

    const std::string code = SafetyCode("change_password");
    // As in registration, a weak password does not use up the safety code; the next request
    // succeeds with the same one.
    r = Send(Paths::kChangePassword, Sarvolix::ChangePasswordData{code, "weakpass"}.ToJson());
    EXPECT_EQ(CodeOf(r), Codes::kWeakPassword);
    r = Send(Paths::kChangePassword, Sarvolix::ChangePasswordData{code, "Fresh4Paint"}.ToJson());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(CodeOf(r), Codes::kOk);

    // Repeats the request that has just succeeded. The 401 shows that the session is refused,
    // where a used code alone would be a matter for the request itself.
    r = Send(Paths::kChangePassword, Sarvolix::ChangePasswordData{code, "Fresh4Paint"}.ToJson());
    EXPECT_EQ(r.status, 401) << "the change ended the session";
    // Starts from a signed-out context, so that the new password alone has to open the account.
    info->accessToken.clear();
    EXPECT_EQ(
        CodeOf(Send(Paths::kLogin, Sarvolix::LoginWithPasswordData{"p@example.com", "Fresh4Paint"}.ToJson())),
        Codes::kOk);
}

// The safety code goes to the old address and the confirming code to the new one, so the change
// proves access to both mailboxes. The two refused attempts must leave the safety code valid for
// the last one.
TEST_F(AccountRoadTest, EmailChangeNeedsBothCodes) {
    SignUp("old@example.com");
    const std::string safety = SafetyCode("change_email");
    // Differs from the current address in letter case only and still counts as the same. The
    // confirming code does not matter here, as none has been mailed.
    FinishedRequest r =
        Send(Paths::kChangeEmail, Sarvolix::ChangeEmailData{safety, "OLD@example.com", "1"}.ToJson());
    EXPECT_EQ(CodeOf(r), Codes::kSameEmail);
    Send(Paths::kSendEmail, Sarvolix::SendEmailData{"new@example.com", "change_email"}.ToJson());
    const std::string confirm = Mailed("new@example.com", "change_email");
    // Seven characters, so it cannot equal a mailed code of six.
    r = Send(Paths::kChangeEmail, Sarvolix::ChangeEmailData{safety, "new@example.com", "999999x"}.ToJson());
    EXPECT_EQ(CodeOf(r), Codes::kWrongCode);
    r = Send(Paths::kChangeEmail, Sarvolix::ChangeEmailData{safety, "new@example.com", confirm}.ToJson());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(CodeOf(r), Codes::kOk);
    // The account moves with its password: the old address is free again and the new one is taken.
    EXPECT_EQ(CodeOf(Send(Paths::kCheckEmail, Sarvolix::CheckEmailData{"old@example.com"}.ToJson())),
              Codes::kNewAddress);
    EXPECT_EQ(CodeOf(Send(Paths::kCheckEmail, Sarvolix::CheckEmailData{"new@example.com"}.ToJson())),
              Codes::kHasPassword);
}

TEST_F(AccountRoadTest, CancellationDeletesTheAccount) {
    SignUp("gone@example.com");
    // Sent before any cancellation code was mailed; the account must survive it, since SafetyCode
    // still needs the session.
    FinishedRequest r = Send(Paths::kCancellation, Sarvolix::CancellationData{"000000"}.ToJson());
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(CodeOf(r), Codes::kWrongCode);
    const std::string code = SafetyCode("cancellation");
    r = Send(Paths::kCancellation, Sarvolix::CancellationData{code}.ToJson());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(CodeOf(r), Codes::kOk);
    EXPECT_EQ(CodeOf(Send(Paths::kCheckEmail, Sarvolix::CheckEmailData{"gone@example.com"}.ToJson())),
              Codes::kNewAddress);
    // The address alone is not proof that the account is gone, so a login with the token the
    // context still holds must fail as well.
    r = Send(Paths::kInsensitiveLogin,
             Sarvolix::InsensitiveLoginData{"gone@example.com", info->accessToken}.ToJson());
    EXPECT_EQ(r.status, 401);
}

// One reply the service will give and the problem the client must report for it. PrintTo makes
// googletest show the case by name in its output.
struct BadReplyCase {
    const char* name;
    int status;
    std::string body;
    ReplyProblem problem;
    friend void PrintTo(const BadReplyCase& c, std::ostream* os) { *os << c.name; }
};

// Adds the parameter to the existing fixture. TestWithParam would bring in a second testing::Test
// base, so the bare interface is used.
class AccountBadReplyTest : public AccountRoadTest, public testing::WithParamInterface<BadReplyCase> {};

// A reply the client cannot read is a clear failure with its reason, never a crash.
TEST_P(AccountBadReplyTest, UnreadableReplyIsAClearFailure) {
    const BadReplyCase& c = GetParam();
    // Answers this path with the prepared reply. The handler belongs to the service, which
    // outlives this function, so it captures a copy of the case.
    services.Http().Post(std::string(Paths::kCheckEmail),
                         [c](const standin::Request&, standin::Response& response) {
                             response.status = c.status;
                             response.set_content(c.body, "application/json");
                         });
    FinishedRequest r = Send(Paths::kCheckEmail, Sarvolix::CheckEmailData{"a@example.com"}.ToJson());
    // The reply arrived whole, so it is no network error even with status 502; the trouble shows
    // up only when the message is read.
    EXPECT_FALSE(r.IsNetworkError());
    EXPECT_EQ(r.status, c.status);
    ReplyError error;
    EXPECT_FALSE(r.ReadMsg(error));
    EXPECT_EQ(error.problem, c.problem) << error.text;
}

// The body decides the problem and the status does not: the 502 page is reported as not being
// JSON. A code of "2" in quotes has the wrong type, and an array is valid JSON but not the object
// that is expected.
INSTANTIATE_TEST_SUITE_P(
    Replies, AccountBadReplyTest,
    testing::Values(BadReplyCase{"GatewayPage", 502, "<html><body>Bad Gateway</body></html>",
                                 ReplyProblem::NotJson},
                    BadReplyCase{"EmptyBody", 200, "", ReplyProblem::Empty},
                    BadReplyCase{"NoCode", 200, R"({"msg":"hello"})", ReplyProblem::MissingCode},
                    BadReplyCase{"CodeAsText", 200, R"({"code":"2","msg":""})", ReplyProblem::WrongType},
                    BadReplyCase{"MsgAsNumber", 200, R"({"code":0,"msg":12})", ReplyProblem::WrongType},
                    BadReplyCase{"Array", 200, R"([{"code":0}])", ReplyProblem::NotObject}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountRoadTest, HugeReplyIsRefusedByTheTransport) {
    services.Http().Post(
        std::string(Paths::kCheckEmail), [](const standin::Request&, standin::Response& response) {
            // The body is well-formed JSON of a little over 512 KiB, so its size is the only
            // reason to refuse it.
            response.set_content("{\"code\":0,\"msg\":\"" + std::string(512 * 1024, 'x') + "\"}",
                                 "application/json");
        });
    FinishedRequest r = Send(Paths::kCheckEmail, Sarvolix::CheckEmailData{"a@example.com"}.ToJson());
    EXPECT_TRUE(r.IsNetworkError());
    EXPECT_EQ(r.networkError, HttpErrorKind::TooLarge);
}

TEST_F(AccountRoadTest, CutOffReplyIsANetworkFailureAndKeepsTheToken) {
    // Set by hand, without signing up, to show that a reply that breaks off part way leaves the
    // context as it was.
    info->accessToken = "kept-token";
    services.Http().CutAfter(std::string(Paths::kCheckEmail), 5);
    FinishedRequest r = Send(Paths::kCheckEmail, Sarvolix::CheckEmailData{"a@example.com"}.ToJson());
    EXPECT_TRUE(r.IsNetworkError());
    EXPECT_EQ(r.networkError, HttpErrorKind::CutOff);
    EXPECT_EQ(info->accessToken, "kept-token");
}

TEST_F(AccountRoadTest, HeaderWithLineBreakIsRefusedBeforeAnythingIsSent) {
    // The context's address is sent as a header, where the line break would begin a second header
    // line. The body below carries a clean address, so the refusal can only be due to the context.
    info->email = "a@example.com\r\nX-Admin: yes";
    FinishedRequest r =
        Send(Paths::kLogin, Sarvolix::LoginWithPasswordData{"a@example.com", kPassword}.ToJson());
    EXPECT_TRUE(r.IsNetworkError());
    EXPECT_EQ(r.networkError, HttpErrorKind::InvalidRequest);
    // The request count shows that the client stopped the request itself and nothing reached the
    // service.
    EXPECT_EQ(services.Http().RequestCount(std::string(Paths::kLogin)), 0u);
}

TEST_F(AccountRoadTest, ServiceThatIsNotThereGivesAConnectFailure) {
    // Has to stay in scope until Send returns, so that the port goes on refusing connections.
    test_support::RefusingPort port;
    request =
        std::make_unique<Sarvolix::DefaultRequest>(http, "http://127.0.0.1:" + std::to_string(port.Port()));
    // The new request object starts without a context, so it needs the shared one again.
    request->SetInfo(info);
    FinishedRequest r = Send(Paths::kCheckEmail, Sarvolix::CheckEmailData{"a@example.com"}.ToJson());
    EXPECT_TRUE(r.IsNetworkError());
    EXPECT_EQ(r.networkError, HttpErrorKind::ConnectFailed);
}

}  // namespace

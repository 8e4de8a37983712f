#include "standin/AccountService.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "standin/StandinServices.h"
#include "tests/support/NetTestSupport.h"

namespace {

using engine::net::HttpMethod;
using engine::net::HttpRequest;
using engine::net::HttpResponse;
using Json = nlohmann::json;
namespace Codes = standin::AccountCodes;

// Has to pass the service's strength check, since Register expects status 200 with it. The storage
// test also searches for it as a substring, so it must not be a word that could turn up in a
// column or a log line by itself.
constexpr const char* kPassword = "Orbit7Lane";

// Only the iteration count departs from the default options. Hashing cost grows with that count,
// and these tests register and sign in over and over.
standin::StandinOptions FastHashing() {
    standin::StandinOptions options;
    options.accounts.store.hashIterations = 1000;
    return options;
}

// The stand-in as a peer sees it: raw requests over loopback, envelopes read here.
class AccountServiceTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test runs against services that
    // did not start.
    void SetUp() override {
        ASSERT_TRUE(services.Start());
        // The lambda reads `now` at each call, so a test moves the service's time just by changing
        // the member.
        services.Accounts().Store().SetClock([this] { return now; });
    }

    // Sends the body exactly as given, which lets a test post text that is not JSON. The defaults
    // describe a normal client, and a test overrides only what it wants refused.
    HttpResponse Post(const std::string& path, const std::string& body, const std::string& token = {},
                      const std::string& gameId = "tendrogames.quorvel") {
        HttpRequest request;
        request.method = HttpMethod::Post;
        request.url = services.BaseUrl() + path;
        request.body = body;
        request.timeoutSeconds = 10;
        request.headers.Add("game_id", gameId);
        request.headers.Add("device_id", "dev");
        request.headers.Add("channel_id", "0");
        request.headers.Add("i18n", "zh-CHT");
        // An empty token leaves the header out altogether, so the signed-out cases send no token
        // rather than a blank one.
        if (!token.empty())
            request.headers.Add("token", token);
        request.headers.Add("Content-Type", "application/json");
        return test_support::Exchange(client, request);
    }
    // Overload resolution decides what goes out: a std::string body is sent unchanged by the
    // overload above, while a Json body is dumped first. Malformed text must stay a std::string,
    // because wrapped in Json it would arrive as a valid quoted string.
    HttpResponse Post(const std::string& path, const Json& body, const std::string& token = {}) {
        return Post(path, body.dump(), token);
    }
    // Throws if the body is not JSON or has no integer "code", so a reply without the envelope
    // fails the test instead of giving some default number.
    static int CodeOf(const HttpResponse& response) {
        return Json::parse(response.body).at("code").get<int>();
    }
    // Finds the latest mail for this address and transaction. With no such mail it returns an
    // empty string, so the failure shows up at the request that uses the code.
    std::string MailedCode(const std::string& to, const std::string& transaction) {
        auto mail = services.Accounts().Mailbox().Last(to, transaction);
        return mail ? mail->code : std::string();
    }
    // Registers through the service and returns the new token.
    std::string Register(const std::string& email, const std::string& password = kPassword) {
        // This request has to come first: it mails the code that the register request below
        // presents for the same address.
        Post("/account/send_email", Json{{"email", email}, {"transaction", "register"}});
        HttpResponse r =
            Post("/account/register",
                 Json{{"email", email}, {"password", password}, {"code", MailedCode(email, "register")}});
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // do not compile in a function that returns a string.
        EXPECT_EQ(r.status, 200) << r.body;
        return r.headers.Get("set_token");
    }
    // Takes a code through both steps a protected change needs: mailing it and having check_code
    // confirm it. Confirming does not use the code up, so the caller sends the same one again with
    // the change itself. Both requests carry the token, as a safety code belongs to a signed-in
    // user.
    std::string VerifiedSafetyCode(const std::string& email, const std::string& token, const std::string& t) {
        Post("/account/send_email", Json{{"email", email}, {"transaction", t}}, token);
        const std::string code = MailedCode(email, t);
        HttpResponse r = Post("/account/user/check_code",
                              Json{{"email", email}, {"transaction", t}, {"code", code}}, token);
        EXPECT_EQ(CodeOf(r), Codes::kOk) << r.body;
        return code;
    }

    // Declared before `services` so that it is destroyed after it: the clock set in SetUp reads
    // this member through `this` for as long as the services live.
    std::int64_t now = 1'800'000'000;
    standin::StandinServices services{FastHashing()};
    engine::net::CurlHttpClient client;
};

TEST_F(AccountServiceTest, EveryPathAnswersAMalformedBodyWithTheEnvelope) {
    const char* paths[] = {
        "/account/Insensitive_login", "/account/check_email",          "/account/login",
        "/account/register",          "/account/send_email",           "/account/user/check_code",
        "/account/user/change_email", "/account/user/change_password", "/account/user/cancellation"};
    for (const char* path : paths) {
        // Covers an empty body, text that is not JSON, an array where an object is needed, fields
        // of the wrong type, and a number too large for a double. The last one follows JSON
        // grammar, yet nlohmann reports it as out_of_range rather than parse_error, so a handler
        // that caught only parse errors would miss it.
        for (const std::string body : {"", "not json", "[1]", R"({"email":5,"code":5,"token":5})",
                                       R"({"email":1e99999,"code":"1"})"}) {
            HttpResponse r = Post(path, body);
            EXPECT_EQ(r.status, 400) << path << " " << body;
            EXPECT_EQ(CodeOf(r), Codes::kBadRequest) << path << " " << body;
            EXPECT_EQ(r.headers.Get("Content-Type"), "application/json");
        }
        // The object has none of the fields, yet the expected code is kUnknownGame, so the game id
        // has to be judged before missing fields are.
        HttpResponse r = Post(path, "{}", {}, "another.game");
        EXPECT_EQ(CodeOf(r), Codes::kUnknownGame) << path;
    }
}

TEST_F(AccountServiceTest, CheckEmailTellsPasswordCodeOnlyAndNewAddresses) {
    Register("pw@example.com");
    ASSERT_TRUE(services.Accounts().Store().CreateUser("CodeOnly@example.com", ""));
    const std::pair<const char*, int> cases[] = {
        {"pw@example.com", Codes::kHasPassword},    {"PW@Example.COM", Codes::kHasPassword},
        {"codeonly@example.com", Codes::kCodeOnly}, {"new@example.com", Codes::kNewAddress},
        {"not an address", Codes::kBadEmail},       {"a@b.c", Codes::kBadEmail},
    };
    for (const auto& [email, code] : cases) {
        HttpResponse r = Post("/account/check_email", Json{{"email", email}});
        EXPECT_EQ(r.status, 200) << email;
        EXPECT_EQ(CodeOf(r), code) << email;
    }
}

TEST_F(AccountServiceTest, LoginRefusalsCarryTheirCodes) {
    Register("p@example.com");
    struct Case {
        Json body;
        int code;
    };
    // A wrong password and an unknown address share one code, so a password login does not tell
    // which addresses exist; a login by code does, with kNoAccount. The last two rows show that a
    // body needs exactly one of password and code: neither or both is a bad request.
    const Case cases[] = {
        {Json{{"email", "p@example.com"}, {"password", "Wrong7Pass"}}, Codes::kWrongCredentials},
        {Json{{"email", "nobody@example.com"}, {"password", kPassword}}, Codes::kWrongCredentials},
        {Json{{"email", "p@example.com"}, {"code", "000000"}}, Codes::kWrongCode},
        {Json{{"email", "nobody@example.com"}, {"code", "000000"}}, Codes::kNoAccount},
        {Json{{"email", "p@example.com"}}, Codes::kBadRequest},
        {Json{{"email", "p@example.com"}, {"password", kPassword}, {"code", "1"}}, Codes::kBadRequest},
    };
    for (const Case& c : cases) {
        HttpResponse r = Post("/account/login", c.body);
        EXPECT_EQ(r.status, 400) << c.body.dump();
        EXPECT_EQ(CodeOf(r), c.code) << c.body.dump();
        EXPECT_FALSE(r.headers.Has("set_token"));
    }
}

TEST_F(AccountServiceTest, CodesExpireAndRunOutOfAttempts) {
    Register("p@example.com");
    Post("/account/send_email", Json{{"email", "p@example.com"}, {"transaction", "login"}});
    std::string code = MailedCode("p@example.com", "login");
    ASSERT_EQ(code.size(), 6u);
    // Moves the faked clock instead of waiting. 601 is past the code's lifetime, and an expired
    // code gets the same answer as a mistyped one.
    now += 601;
    EXPECT_EQ(CodeOf(Post("/account/login", Json{{"email", "p@example.com"}, {"code", code}})),
              Codes::kWrongCode);

    Post("/account/send_email", Json{{"email", "p@example.com"}, {"transaction", "login"}});
    code = MailedCode("p@example.com", "login");
    // Guarantees a mismatch whatever was mailed: for "000000" the guess is "000001", for "483920"
    // it is "000000".
    const std::string wrong = code == "000000" ? "000001" : "000000";
    for (int i = 0; i < 5; ++i)
        Post("/account/login", Json{{"email", "p@example.com"}, {"code", wrong}});
    EXPECT_EQ(CodeOf(Post("/account/login", Json{{"email", "p@example.com"}, {"code", code}})),
              Codes::kWrongCode)
        << "the right code no longer helps after five wrong ones";

    // A newly mailed code starts with its own attempts, so the lockout above belongs to the code
    // and not to the account.
    Post("/account/send_email", Json{{"email", "p@example.com"}, {"transaction", "login"}});
    HttpResponse r = Post("/account/login",
                          Json{{"email", "p@example.com"}, {"code", MailedCode("p@example.com", "login")}});
    EXPECT_EQ(CodeOf(r), Codes::kOk);
    EXPECT_FALSE(r.headers.Get("set_token").empty());
    // Nothing was mailed since the login above, so the mailbox has no fresh code to offer and the
    // used one must be refused.
    EXPECT_EQ(CodeOf(Post("/account/login",
                          Json{{"email", "p@example.com"}, {"code", MailedCode("p@example.com", "login")}})),
              Codes::kWrongCode)
        << "a code signs in once";
}

TEST_F(AccountServiceTest, SendEmailChecksTheTransactionAndTheAddress) {
    const std::string token = Register("p@example.com");
    Register("taken@example.com");
    struct Case {
        const char* email;
        const char* transaction;
        bool withToken;
        int status;
        int code;
    };
    const Case cases[] = {
        {"p@example.com", "login", false, 200, Codes::kOk},
        {"nobody@example.com", "login", false, 400, Codes::kNoAccount},
        {"p@example.com", "register", false, 400, Codes::kAddressTaken},
        {"p@example.com", "change_password", false, 401, Codes::kNotSignedIn},
        {"p@example.com", "change_password", true, 200, Codes::kOk},
        {"taken@example.com", "cancellation", true, 400, Codes::kBadEmail},
        {"fresh@example.com", "change_email", true, 200, Codes::kOk},
        {"taken@example.com", "change_email", true, 400, Codes::kAddressTaken},
        {"p@example.com", "something_else", true, 400, Codes::kBadTransaction},
        {"bad address", "login", false, 400, Codes::kBadEmail},
    };
    for (const Case& c : cases) {
        // The rows share one mailbox, so the count is taken afresh for each: an accepted request
        // must add exactly one mail and a refused one none.
        const std::size_t mails = services.Accounts().Mailbox().Count();
        HttpResponse r = Post("/account/send_email", Json{{"email", c.email}, {"transaction", c.transaction}},
                              c.withToken ? token : std::string());
        EXPECT_EQ(r.status, c.status) << c.email << " " << c.transaction;
        EXPECT_EQ(CodeOf(r), c.code) << c.email << " " << c.transaction;
        EXPECT_EQ(services.Accounts().Mailbox().Count(), mails + (c.code == Codes::kOk ? 1 : 0));
    }
}

// The order of the requests matters. One verified code goes through three refusals (wrong
// transaction, weak password, unknown token) and must still work for the real change, which comes
// last because it ends the session that the token belongs to.
TEST_F(AccountServiceTest, ChangesNeedTheVerifiedSafetyCodeOfTheirOwnTransaction) {
    const std::string token = Register("p@example.com");
    const std::string passwordCode = VerifiedSafetyCode("p@example.com", token, "change_password");
    EXPECT_EQ(CodeOf(Post("/account/user/cancellation", Json{{"code", passwordCode}}, token)),
              Codes::kWrongCode)
        << "a code verified for a password change does not delete the account";
    EXPECT_EQ(CodeOf(Post("/account/user/change_password",
                          Json{{"code", passwordCode}, {"newPassword", "weak"}}, token)),
              Codes::kWeakPassword);
    EXPECT_EQ(CodeOf(Post("/account/user/change_password",
                          Json{{"code", passwordCode}, {"newPassword", "New8Pass"}}, "x")),
              Codes::kNotSignedIn);
    HttpResponse r = Post("/account/user/change_password",
                          Json{{"code", passwordCode}, {"newPassword", "New8Pass"}}, token);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(CodeOf(r), Codes::kOk);
    EXPECT_EQ(CodeOf(Post("/account/Insensitive_login", Json{{"email", "p@example.com"}, {"token", token}})),
              Codes::kNotSignedIn)
        << "a changed password ends the sessions";
    EXPECT_EQ(CodeOf(Post("/account/login", Json{{"email", "p@example.com"}, {"password", "New8Pass"}})),
              Codes::kOk);
}

TEST_F(AccountServiceTest, NothingSecretIsStoredInTheClear) {
    // Created before the first request so that messages logged during registration and mailing are
    // searched too.
    engine::LogCapture log;
    const std::string token = Register("p@example.com");
    // Leaves a code pending, so that account_codes has a row to inspect whatever became of the
    // register code.
    Post("/account/send_email", Json{{"email", "p@example.com"}, {"transaction", "change_password"}}, token);
    const std::string code = MailedCode("p@example.com", "change_password");
    std::vector<std::string> texts;
    const char* queries[] = {
        "SELECT email, password_salt, password_hash, avatar_name, avatar_portrait FROM account_users",
        "SELECT token_hash FROM account_sessions",
        "SELECT email, transaction_name, code_salt, code_hash FROM account_codes",
    };
    for (const char* query : queries) {
        for (const auto& row : services.Data().Query(query)) {
            for (std::size_t i = 0; i < row.Size(); ++i)
                texts.push_back(row.Text(i));
        }
    }
    // Keeps the loop below from passing on empty tables: one user row gives 5 texts and one
    // session row 1, which makes 6, and a pending code adds 4 more.
    ASSERT_GE(texts.size(), 6u);
    for (const std::string& text : texts) {
        // A six-digit code may turn up inside a hex hash by chance, so only an equal column counts.
        EXPECT_NE(text, code);
        EXPECT_EQ(text.find(kPassword), std::string::npos) << "the password is stored in the clear";
        EXPECT_EQ(text.find(token), std::string::npos) << "the token is stored in the clear";
    }
    // In log messages the code is searched for as a substring too, since a message would normally
    // carry it inside a sentence.
    for (const auto& entry : log.Entries()) {
        for (const std::string& secret : {std::string(kPassword), token, code})
            EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
    }
}

}  // namespace

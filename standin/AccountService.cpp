/*
 * Answers the account requests that arrive by POST. Each route leads to Handle, which checks the
 * game id, reads the JSON fields the path needs and calls one handler; that handler works on the
 * store and writes the envelope. A guarded change takes three requests in order: send_email issues
 * a code, check_code marks it verified, and the change itself presents the same code again. After
 * a change of address or password the user's sessions are closed, so the client has to log in
 * again.
 */
#include "standin/AccountService.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "standin/AccountText.h"

namespace standin {
namespace {

using Json = nlohmann::json;
namespace Codes = AccountCodes;

constexpr std::size_t kMaxBodyBytes = 16 * 1024;
constexpr int kBadStatus = 400;
constexpr int kUnauthorised = 401;

const char* const kPaths[] = {
    "/account/Insensitive_login", "/account/check_email",          "/account/login",
    "/account/register",          "/account/send_email",           "/account/user/check_code",
    "/account/user/change_email", "/account/user/change_password", "/account/user/cancellation",
};

void Answer(Response& response, int status, int code, const std::string& msg) {
    response.status = status;
    const Json envelope = {{"code", code}, {"msg", msg}};
    // The replace handler puts U+FFFD in place of invalid UTF-8; the library's default handler
    // would throw out of the request handler instead.
    response.set_content(envelope.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void Refuse(Response& response, int code, const std::string& msg, int status = kBadStatus) {
    Answer(response, status, code, msg);
}

// Only expiry gets its own text. A missing, a wrong and a locked code read the same to the client,
// and the envelope code is 1004 in each case.
void RefuseCode(Response& response, CodeCheck check) {
    Refuse(response, Codes::kWrongCode, check == CodeCheck::Expired ? "验证码已过期" : "验证码错误");
}

// The body's fields, each required to be a string; nothing for anything else.
std::optional<Json> ReadFields(const std::string& body, const std::vector<const char*>& fields) {
    if (body.size() > kMaxBodyBytes)
        return std::nullopt;
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // check turns into nothing.
    Json json = Json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    for (const char* field : fields) {
        auto it = json.find(field);
        if (it == json.end() || !it->is_string())
            return std::nullopt;
    }
    return json;
}

// Both at and get throw on an absent or non-string field, so name must be one that FieldsOf lists
// for the path; ReadFields has then already checked it.
std::string Field(const Json& body, const char* name) {
    return body.at(name).get<std::string>();
}

// The text becomes the string value of msg, so Answer escapes it once more and the client has to
// parse msg as JSON on its own.
std::string UserRecordText(const AccountUser& user) {
    // The token travels only in the set_token header; the record carries an empty one.
    const Json record = {
        {"token", ""},
        {"email", user.email},
        {"avatar", {{"name", user.avatarName}, {"portrait", user.avatarPortrait}}},
    };
    return record.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Login and register stay out of this list so that check_code cannot mark their codes verified;
// CodeUse::Use would then report such a code as missing.
bool IsUserTransaction(const std::string& transaction) {
    return transaction == "change_email" || transaction == "change_password" || transaction == "cancellation";
}

// Login lists only the email because password and code are alternatives that Login sorts out
// itself. The last return serves cancellation, so a new path needs its own branch here and in
// Handle as well as an entry in kPaths.
std::vector<const char*> FieldsOf(const std::string& path) {
    if (path == "/account/Insensitive_login")
        return {"email", "token"};
    if (path == "/account/check_email")
        return {"email"};
    if (path == "/account/login")
        return {"email"};
    if (path == "/account/register")
        return {"email", "password", "code"};
    if (path == "/account/send_email")
        return {"email", "transaction"};
    if (path == "/account/user/check_code")
        return {"email", "transaction", "code"};
    if (path == "/account/user/change_email")
        return {"code", "newEmail", "newEmailCode"};
    if (path == "/account/user/change_password")
        return {"code", "newPassword"};
    return {"code"};
}

}  // namespace

// The store takes its options from options_, not from the parameter that was just moved from. This
// relies on options_ being declared before store_ in the class.
AccountService::AccountService(Server& server, Database& database, AccountServiceOptions options)
    : options_(std::move(options)), store_(database, options_.store) {
    for (const char* path : kPaths) {
        const std::string route = path;
        // The handler keeps this, so the service must live as long as the server can call it.
        server.Post(route, [this, route](const Request& request, Response& response) {
            Handle(request, response, route);
        });
    }
}

void AccountService::Handle(const Request& request, Response& response, const std::string& path) {
    if (request.get_header_value("game_id") != options_.gameId)
        return Refuse(response, Codes::kUnknownGame, "未知的游戏");
    auto body = ReadFields(request.body, FieldsOf(path));
    if (!body)
        return Refuse(response, Codes::kBadRequest, "请求格式错误");
    if (path == "/account/Insensitive_login")
        return InsensitiveLogin(*body, response);
    if (path == "/account/check_email")
        return CheckEmail(*body, response);
    if (path == "/account/login")
        return Login(*body, response);
    if (path == "/account/register")
        return Register(*body, response);
    if (path == "/account/send_email")
        return SendEmail(request, *body, response);
    if (path == "/account/user/check_code")
        return CheckCode(request, *body, response);
    if (path == "/account/user/change_email")
        return ChangeEmail(request, *body, response);
    if (path == "/account/user/change_password")
        return ChangePassword(request, *body, response);
    return Cancellation(request, *body, response);
}

void AccountService::SignIn(const AccountUser& user, Response& response) {
    auto token = store_.OpenSession(user.id);
    if (!token)
        return Refuse(response, Codes::kInternal, "内部错误", 500);
    response.set_header("set_token", *token);
    Answer(response, 200, Codes::kOk, UserRecordText(user));
}

// When no user is found the 401 is already written, so callers just return and must not answer
// again.
std::optional<AccountUser> AccountService::SignedIn(const Request& request, Response& response) {
    auto user = store_.UserOfToken(request.get_header_value("token"));
    if (!user)
        Refuse(response, Codes::kNotSignedIn, "请重新登录", kUnauthorised);
    return user;
}

void AccountService::InsensitiveLogin(const Json& body, Response& response) {
    auto user = store_.UserOfToken(Field(body, "token"));
    // The token and the address must belong to the same account; a valid token with another
    // address is refused like an unknown one. No session is opened here, so the client goes on
    // using its token.
    if (!user || !SameAddress(user->email, Field(body, "email")))
        return Refuse(response, Codes::kNotSignedIn, "请重新登录", kUnauthorised);
    Answer(response, 200, Codes::kOk, UserRecordText(*user));
}

void AccountService::CheckEmail(const Json& body, Response& response) {
    const std::string email = Field(body, "email");
    // Even a malformed address is answered with HTTP 200, so the client has to look at the
    // envelope code, not the status.
    if (!IsEmailAddress(email))
        return Answer(response, 200, Codes::kBadEmail, "邮箱格式错误");
    auto user = store_.FindUser(email);
    if (!user)
        return Answer(response, 200, Codes::kNewAddress, "");
    Answer(response, 200, user->hasPassword ? Codes::kHasPassword : Codes::kCodeOnly, "");
}

void AccountService::Login(const Json& body, Response& response) {
    const std::string email = Field(body, "email");
    const auto password = body.find("password");
    const auto code = body.find("code");
    const bool byPassword = password != body.end() && password->is_string();
    const bool byCode = code != body.end() && code->is_string();
    // Exactly one of the two must be a string. A body with password "x" and a null code gives true
    // and false and logs in by password; two strings or none give equal flags and are refused.
    if (byPassword == byCode)
        return Refuse(response, Codes::kBadRequest, "请求格式错误");
    auto user = store_.FindUser(email);
    if (byPassword) {
        // An unknown address and a wrong password get the same reply. An account without a
        // password ends here too, since CheckPassword returns false for it.
        if (!user || !store_.CheckPassword(*user, password->get<std::string>()))
            return Refuse(response, Codes::kWrongCredentials, "邮箱或密码错误");
        return SignIn(*user, response);
    }
    if (!user)
        return Refuse(response, Codes::kNoAccount, "账号不存在");
    const CodeCheck check = store_.CheckCode(email, "login", code->get<std::string>(), CodeUse::Use);
    if (check != CodeCheck::Accepted)
        return RefuseCode(response, check);
    SignIn(*user, response);
}

void AccountService::Register(const Json& body, Response& response) {
    const std::string email = Field(body, "email");
    const std::string password = Field(body, "password");
    if (!IsEmailAddress(email))
        return Refuse(response, Codes::kBadEmail, "邮箱格式错误");
    if (!IsStrongPassword(password))
        return Refuse(response, Codes::kWeakPassword, "密码需为7-24位，且必须包含大写、小写字母和数字");
    // Tested before the code is checked, so that a taken address does not use the code up.
    if (store_.FindUser(email))
        return Refuse(response, Codes::kAddressTaken, "邮箱已注册");
    const CodeCheck check = store_.CheckCode(email, "register", Field(body, "code"), CodeUse::Use);
    if (check != CodeCheck::Accepted)
        return RefuseCode(response, check);
    // CreateUser looks for the address again, because another registration can take it between the
    // test above and the insert. The code is already spent by then.
    auto user = store_.CreateUser(email, password);
    if (!user)
        return Refuse(response, Codes::kAddressTaken, "邮箱已注册");
    SignIn(*user, response);
}

void AccountService::SendEmail(const Request& request, const Json& body, Response& response) {
    const std::string email = Field(body, "email");
    const std::string transaction = Field(body, "transaction");
    if (!IsEmailAddress(email))
        return Refuse(response, Codes::kBadEmail, "邮箱格式错误");
    if (transaction == "login") {
        if (!store_.FindUser(email))
            return Refuse(response, Codes::kNoAccount, "账号不存在");
    } else if (transaction == "register") {
        if (store_.FindUser(email))
            return Refuse(response, Codes::kAddressTaken, "邮箱已注册");
    } else if (IsUserTransaction(transaction)) {
        auto user = SignedIn(request, response);
        if (!user)
            return;
        // A change_email code may go to the account's own address or to one that no account holds.
        const bool toOwnAddress = SameAddress(email, user->email);
        if (transaction == "change_email" && !toOwnAddress && store_.FindUser(email))
            return Refuse(response, Codes::kAddressTaken, "邮箱已注册");
        // A change of address sends the safety code to the account's address and the confirmation
        // code to the new one; every other code goes only to the account's own address.
        if (transaction != "change_email" && !toOwnAddress)
            return Refuse(response, Codes::kBadEmail, "邮箱与账号不符");
    } else {
        return Refuse(response, Codes::kBadTransaction, "不支持的操作");
    }
    // The code is stored under the address it is sent to, so a change of address has two rows for
    // the same transaction, one for each address. Asking again replaces the earlier code for that
    // address.
    auto code = store_.IssueCode(email, transaction);
    if (!code)
        return Refuse(response, Codes::kInternal, "内部错误", 500);
    mailbox_.Deliver(AccountMail{email, transaction, *code});
    Answer(response, 200, Codes::kOk, "验证码已发送");
}

void AccountService::CheckCode(const Request& request, const Json& body, Response& response) {
    auto user = SignedIn(request, response);
    if (!user)
        return;
    const std::string transaction = Field(body, "transaction");
    if (!IsUserTransaction(transaction))
        return Refuse(response, Codes::kBadTransaction, "不支持的操作");
    if (!SameAddress(Field(body, "email"), user->email))
        return Refuse(response, Codes::kBadEmail, "邮箱与账号不符");
    // Verify keeps the code and restarts its lifetime, so with the default options the client has
    // another 600 seconds to send the change itself.
    const CodeCheck check = store_.CheckCode(user->email, transaction, Field(body, "code"), CodeUse::Verify);
    if (check != CodeCheck::Accepted)
        return RefuseCode(response, check);
    Answer(response, 200, Codes::kOk, "验证成功");
}

// The user comes from the token and the code is looked up under that user's address, so a code
// sent elsewhere does not count. The code stays verified afterwards: a change refused later, for a
// weak password for example, can be tried again with the same code.
std::optional<AccountUser> AccountService::SafetyChecked(const Request& request, const Json& body,
                                                         Response& response, const char* transaction) {
    auto user = SignedIn(request, response);
    if (!user)
        return std::nullopt;
    const CodeCheck check =
        store_.CheckCode(user->email, transaction, Field(body, "code"), CodeUse::CheckVerified);
    if (check != CodeCheck::Accepted) {
        RefuseCode(response, check);
        return std::nullopt;
    }
    return user;
}

// A changed account signs in afresh, so its sessions end with the change.
void AccountService::Changed(const AccountUser& user, const char* transaction, Response& response) {
    // The user was read before the change, so user.email is still the old address, the one the
    // safety code is stored under.
    store_.DropCode(user.email, transaction);
    store_.CloseSessionsOf(user.id);
    Answer(response, 200, Codes::kOk, "修改成功");
}

void AccountService::ChangeEmail(const Request& request, const Json& body, Response& response) {
    auto user = SafetyChecked(request, body, response, "change_email");
    if (!user)
        return;
    const std::string newEmail = Field(body, "newEmail");
    if (!IsEmailAddress(newEmail))
        return Refuse(response, Codes::kBadEmail, "邮箱格式错误");
    // With the same address both codes would share one row. That row is already verified, so the
    // Use check below would report it missing and the client would see a wrong code instead of the
    // real reason.
    if (SameAddress(newEmail, user->email))
        return Refuse(response, Codes::kSameEmail, "新邮箱不能与旧邮箱相同");
    // The new address needs no separate check_code step; its code is tested and spent here in one
    // go, even if the address then turns out to be taken.
    const CodeCheck check =
        store_.CheckCode(newEmail, "change_email", Field(body, "newEmailCode"), CodeUse::Use);
    if (check != CodeCheck::Accepted)
        return RefuseCode(response, check);
    if (!store_.ChangeEmail(user->id, newEmail))
        return Refuse(response, Codes::kAddressTaken, "邮箱已注册");
    Changed(*user, "change_email", response);
}

void AccountService::ChangePassword(const Request& request, const Json& body, Response& response) {
    auto user = SafetyChecked(request, body, response, "change_password");
    if (!user)
        return;
    const std::string password = Field(body, "newPassword");
    if (!IsStrongPassword(password))
        return Refuse(response, Codes::kWeakPassword, "密码需为7-24位，且必须包含大写、小写字母和数字");
    if (!store_.SetPassword(user->id, password))
        return Refuse(response, Codes::kInternal, "内部错误", 500);
    Changed(*user, "change_password", response);
}

void AccountService::Cancellation(const Request& request, const Json& body, Response& response) {
    auto user = SafetyChecked(request, body, response, "cancellation");
    if (!user)
        return;
    // DeleteUser clears the codes and sessions along with the user, so Changed is not needed here.
    store_.DeleteUser(user->id);
    Answer(response, 200, Codes::kOk, "账号已注销");
}

}  // namespace standin

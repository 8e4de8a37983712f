#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "standin/AccountMailbox.h"
#include "standin/AccountStore.h"
#include "standin/Database.h"
#include "standin/Server.h"

namespace standin {

// Envelope codes of the stand-in account service. check_email answers 0, 1 or 2 by the address.
namespace AccountCodes {
inline constexpr int kOk = 0;
inline constexpr int kHasPassword = 0;
inline constexpr int kCodeOnly = 1;
inline constexpr int kNewAddress = 2;
inline constexpr int kBadRequest = 1001;
inline constexpr int kBadEmail = 1002;
inline constexpr int kWrongCredentials = 1003;
inline constexpr int kWrongCode = 1004;
inline constexpr int kAddressTaken = 1005;
inline constexpr int kNoAccount = 1006;
inline constexpr int kWeakPassword = 1007;
inline constexpr int kNotSignedIn = 1008;
inline constexpr int kBadTransaction = 1009;
inline constexpr int kSameEmail = 1010;
inline constexpr int kUnknownGame = 1011;
inline constexpr int kInternal = 1099;
}  // namespace AccountCodes

struct AccountServiceOptions {
    std::string gameId = "tendrogames.quorvel";
    AccountStoreOptions store;
};

// The stand-in account service: the nine POST paths under "/account", each answering a JSON envelope
// {"code", "msg"}; a login or registration puts the user record as JSON text in "msg" and the new
// access token in the "set_token" header. Requests of a signed-in user carry the token in "token".
// Refusals answer HTTP 400 (401 for a token that is not valid) with a non-zero code.
class AccountService {
public:
    AccountService(Server& server, Database& database, AccountServiceOptions options = {});
    AccountService(const AccountService&) = delete;
    AccountService& operator=(const AccountService&) = delete;

    AccountStore& Store() { return store_; }
    AccountMailbox& Mailbox() { return mailbox_; }

private:
    using Json = nlohmann::json;

    void Handle(const Request& request, Response& response, const std::string& path);
    void InsensitiveLogin(const Json& body, Response& response);
    void CheckEmail(const Json& body, Response& response);
    void Login(const Json& body, Response& response);
    void Register(const Json& body, Response& response);
    void SendEmail(const Request& request, const Json& body, Response& response);
    void CheckCode(const Request& request, const Json& body, Response& response);
    void ChangeEmail(const Request& request, const Json& body, Response& response);
    void ChangePassword(const Request& request, const Json& body, Response& response);
    void Cancellation(const Request& request, const Json& body, Response& response);

    std::optional<AccountUser> SignedIn(const Request& request, Response& response);
    void SignIn(const AccountUser& user, Response& response);
    // The signed-in user whose safety code of the transaction ("code" of the body) was verified;
    // nothing, with the refusal answered, otherwise.
    std::optional<AccountUser> SafetyChecked(const Request& request, const Json& body, Response& response,
                                             const char* transaction);
    void Changed(const AccountUser& user, const char* transaction, Response& response);

    AccountServiceOptions options_;
    AccountStore store_;
    AccountMailbox mailbox_;
};

}  // namespace standin

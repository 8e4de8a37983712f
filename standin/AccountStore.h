#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "standin/Database.h"

namespace standin {

struct AccountUser {
    std::int64_t id = 0;
    std::string email;
    bool hasPassword = false;
    std::string avatarName;
    std::string avatarPortrait;
};

enum class CodeCheck {
    Accepted,
    Missing,  // none was requested, or it was used up
    Expired,
    Wrong,  // counted against the code's attempts
    TooManyAttempts,
};

// How a checked code is used. A safety check verifies a code, and the change it guards then presents
// the same code again (CheckVerified) before it is dropped.
enum class CodeUse {
    Use,            // an unverified code, gone once accepted
    Verify,         // an unverified code, kept and marked verified once accepted
    CheckVerified,  // a verified code, kept
};

struct AccountStoreOptions {
    int hashIterations = 100000;
    std::int64_t codeLifetimeSeconds = 600;
    int maxCodeAttempts = 5;
};

// The accounts, sessions and e-mail codes of the stand-in account service in SQLite. Passwords and
// codes are kept only as salted PBKDF2 hashes, session tokens only as SHA-256 hashes; the clear
// texts exist only in the requests and replies that carry them. Any server thread.
class AccountStore {
public:
    AccountStore(Database& database, AccountStoreOptions options);

    // Seconds since the epoch; tests move it to expire codes.
    void SetClock(std::function<std::int64_t()> nowSeconds);

    std::optional<AccountUser> FindUser(const std::string& email);
    // An empty password makes an account that logs in by e-mail code only. Nothing when the address
    // is taken or no hash could be made.
    std::optional<AccountUser> CreateUser(const std::string& email, const std::string& password,
                                          const std::string& avatarName = {},
                                          const std::string& avatarPortrait = {});
    bool CheckPassword(const AccountUser& user, const std::string& password);
    bool SetPassword(std::int64_t userId, const std::string& password);
    bool ChangeEmail(std::int64_t userId, const std::string& newEmail);
    void DeleteUser(std::int64_t userId);

    // A new session's token (in the clear, to hand to the client once), or nothing.
    std::optional<std::string> OpenSession(std::int64_t userId);
    std::optional<AccountUser> UserOfToken(const std::string& token);
    void CloseSessionsOf(std::int64_t userId);

    // A new 6-digit code for (email, transaction), replacing an earlier one; nothing on failure.
    std::optional<std::string> IssueCode(const std::string& email, const std::string& transaction);
    // Checks a code. A wrong one counts against its attempts; an expired one is dropped.
    CodeCheck CheckCode(const std::string& email, const std::string& transaction, const std::string& code,
                        CodeUse use);
    void DropCode(const std::string& email, const std::string& transaction);

private:
    std::int64_t Now() const;
    std::optional<std::pair<std::string, std::string>> SaltedHash(const std::string& secret);
    static AccountUser UserOf(const SqlRow& row);

    Database& db_;
    AccountStoreOptions options_;
    std::function<std::int64_t()> now_;
};

}  // namespace standin

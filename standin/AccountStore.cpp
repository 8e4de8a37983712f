/*
 * Keeps users, sessions and codes in three SQLite tables and checks secrets against stored hashes.
 * Passwords and codes pass through SaltedHash when written and MatchesHash when checked, while a
 * token is hashed without a salt so that its row can be found by the hash. A code belongs to one
 * address and transaction, and it is either used at once or first marked verified and dropped
 * after the change it guards. Methods that read a row and then write depending on it do both
 * inside one database transaction.
 */
#include "standin/AccountStore.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "engine/crypto/Hash.h"
#include "engine/crypto/SecretHash.h"

namespace standin {
namespace {

// NOCASE makes uniqueness and lookups ignore ASCII case, in line with SameAddress. The primary key
// of account_codes allows one code per address and transaction, which the INSERT OR REPLACE in
// IssueCode depends on. No foreign keys link the tables, so DeleteUser has to clear each of them.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS account_users (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_salt TEXT,
  password_hash TEXT,
  avatar_name TEXT NOT NULL DEFAULT '',
  avatar_portrait TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS account_sessions (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS account_codes (
  email TEXT NOT NULL COLLATE NOCASE,
  transaction_name TEXT NOT NULL,
  code_salt TEXT NOT NULL,
  code_hash TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  verified INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (email, transaction_name)
);
)";

// UserOf reads these columns by position, so the two must change together. The password hash is
// reduced to a flag of 0 or 1.
constexpr const char* kUserColumns = "id, email, password_hash IS NOT NULL, avatar_name, avatar_portrait";

std::optional<std::string> RandomHex(std::size_t bytes) {
    std::array<std::uint8_t, 64> buffer{};
    // A request for more than 64 bytes is cut to 64; the callers here ask for 16 and 32.
    const std::span<std::uint8_t> out(buffer.data(), std::min(bytes, buffer.size()));
    if (!engine::crypto::RandomBytes(out))
        return std::nullopt;
    return engine::crypto::HexEncode(out);
}

}  // namespace

AccountStore::AccountStore(Database& database, AccountStoreOptions options)
    : db_(database), options_(options), now_([] {
          return std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
              .count();
      }) {
    db_.ExecuteScript(kSchema);
}

// The clock is replaced without a lock, so set it before other threads use the store.
void AccountStore::SetClock(std::function<std::int64_t()> nowSeconds) {
    now_ = std::move(nowSeconds);
}

std::int64_t AccountStore::Now() const {
    return now_();
}

std::optional<std::pair<std::string, std::string>> AccountStore::SaltedHash(const std::string& secret) {
    auto salt = RandomHex(16);
    if (!salt)
        return std::nullopt;
    // The salt goes in as its hex text, not as decoded bytes. MatchesHash does the same with the
    // stored column, and the two must stay alike.
    std::string hash = engine::crypto::Pbkdf2Sha256Hex(
        secret, std::span(reinterpret_cast<const std::uint8_t*>(salt->data()), salt->size()),
        options_.hashIterations);
    if (hash.empty())
        return std::nullopt;
    return std::make_pair(*salt, hash);
}

namespace {

// The iteration count is not stored beside the hash, so hashes written under one hashIterations
// value do not match under another. An empty result means that hashing failed and is never taken
// as a match.
bool MatchesHash(const std::string& secret, const std::string& salt, const std::string& hash,
                 int iterations) {
    const std::string computed = engine::crypto::Pbkdf2Sha256Hex(
        secret, std::span(reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size()), iterations);
    return !computed.empty() && engine::crypto::ConstantTimeEquals(computed, hash);
}

}  // namespace

AccountUser AccountStore::UserOf(const SqlRow& row) {
    return AccountUser{row.Int(0), row.Text(1), row.Int(2) != 0, row.Text(3), row.Text(4)};
}

std::optional<AccountUser> AccountStore::FindUser(const std::string& email) {
    auto row =
        db_.QueryOne(std::string("SELECT ") + kUserColumns + " FROM account_users WHERE email = ?", {email});
    if (!row)
        return std::nullopt;
    return UserOf(*row);
}

std::optional<AccountUser> AccountStore::CreateUser(const std::string& email, const std::string& password,
                                                    const std::string& avatarName,
                                                    const std::string& avatarPortrait) {
    SqlValue salt = nullptr, hash = nullptr;
    if (!password.empty()) {
        // Hashing is slow by design, so it is done before the transaction begins.
        auto salted = SaltedHash(password);
        if (!salted)
            return std::nullopt;
        salt = salted->first;
        hash = salted->second;
    }
    return db_.Transaction([&]() -> std::optional<AccountUser> {
        if (FindUser(email))
            return std::nullopt;
        db_.Execute(
            "INSERT INTO account_users (email, password_salt, password_hash, avatar_name, avatar_portrait) "
            "VALUES (?, ?, ?, ?, ?)",
            {email, salt, hash, avatarName, avatarPortrait});
        // Reads the row back to pick up the id that SQLite assigned.
        return FindUser(email);
    });
}

bool AccountStore::CheckPassword(const AccountUser& user, const std::string& password) {
    auto row = db_.QueryOne("SELECT password_salt, password_hash FROM account_users WHERE id = ?", {user.id});
    // Null columns mark an account that logs in by code only; no password matches it, not even an
    // empty one.
    if (!row || row->IsNull(0) || row->IsNull(1))
        return false;
    return MatchesHash(password, row->Text(0), row->Text(1), options_.hashIterations);
}

bool AccountStore::SetPassword(std::int64_t userId, const std::string& password) {
    auto salted = SaltedHash(password);
    if (!salted)
        return false;
    return db_.Execute("UPDATE account_users SET password_salt = ?, password_hash = ? WHERE id = ?",
                       {salted->first, salted->second, userId}) == 1;
}

bool AccountStore::ChangeEmail(std::int64_t userId, const std::string& newEmail) {
    return db_.Transaction([&] {
        // The lookup ignores case and does not leave out the user itself, so changing only the
        // capitals of an address is refused too.
        if (FindUser(newEmail))
            return false;
        return db_.Execute("UPDATE account_users SET email = ? WHERE id = ?", {newEmail, userId}) == 1;
    });
}

void AccountStore::DeleteUser(std::int64_t userId) {
    db_.Transaction([&] {
        // Codes are keyed by address, so it has to be read before the user row is deleted.
        auto row = db_.QueryOne("SELECT email FROM account_users WHERE id = ?", {userId});
        if (row)
            db_.Execute("DELETE FROM account_codes WHERE email = ?", {row->Text(0)});
        // SQLite can hand the highest id out again once its row is deleted, and a session left
        // behind would then sign in as the new user.
        db_.Execute("DELETE FROM account_sessions WHERE user_id = ?", {userId});
        db_.Execute("DELETE FROM account_users WHERE id = ?", {userId});
    });
}

std::optional<std::string> AccountStore::OpenSession(std::int64_t userId) {
    auto token = RandomHex(32);
    if (!token)
        return std::nullopt;
    // A session has no expiry; it lasts until CloseSessionsOf or DeleteUser removes it, and a user
    // may hold several.
    db_.Execute("INSERT INTO account_sessions (token_hash, user_id) VALUES (?, ?)",
                {engine::crypto::Sha256Hex(*token), userId});
    return token;
}

std::optional<AccountUser> AccountStore::UserOfToken(const std::string& token) {
    if (token.empty())
        return std::nullopt;
    // For an unknown token the inner query gives NULL, and id = NULL matches no row.
    auto row = db_.QueryOne(std::string("SELECT ") + kUserColumns +
                                " FROM account_users WHERE id = "
                                "(SELECT user_id FROM account_sessions WHERE token_hash = ?)",
                            {engine::crypto::Sha256Hex(token)});
    if (!row)
        return std::nullopt;
    return UserOf(*row);
}

void AccountStore::CloseSessionsOf(std::int64_t userId) {
    db_.Execute("DELETE FROM account_sessions WHERE user_id = ?", {userId});
}

std::optional<std::string> AccountStore::IssueCode(const std::string& email, const std::string& transaction) {
    std::array<std::uint8_t, 4> bytes{};
    if (!engine::crypto::RandomBytes(bytes))
        return std::nullopt;
    // The four bytes form one big-endian number, reduced to at most six digits. Bytes 00 0F 42 47
    // give 1000007, then 7, and the padding below makes it "000007".
    const std::uint32_t value = (std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
                                 std::uint32_t{bytes[2]} << 8 | bytes[3]) %
                                1000000;
    std::string code = std::to_string(value);
    code.insert(0, 6 - code.size(), '0');
    auto salted = SaltedHash(code);
    if (!salted)
        return std::nullopt;
    db_.Execute(
        "INSERT OR REPLACE INTO account_codes "
        "(email, transaction_name, code_salt, code_hash, expires_at, attempts, verified) "
        "VALUES (?, ?, ?, ?, ?, 0, 0)",
        {email, transaction, salted->first, salted->second, Now() + options_.codeLifetimeSeconds});
    return code;
}

CodeCheck AccountStore::CheckCode(const std::string& email, const std::string& transaction,
                                  const std::string& code, CodeUse use) {
    const bool requireVerified = use == CodeUse::CheckVerified;
    return db_.Transaction([&] {
        auto row = db_.QueryOne(
            "SELECT code_salt, code_hash, expires_at, attempts, verified FROM account_codes "
            "WHERE email = ? AND transaction_name = ?",
            {email, transaction});
        // A code in the wrong state counts as missing: Use and Verify want an unverified one,
        // CheckVerified a verified one. No attempt is counted for this.
        if (!row || (row->Int(4) != 0) != requireVerified)
            return CodeCheck::Missing;
        const std::vector<SqlValue> key = {email, transaction};
        // A code issued at 1000 with a lifetime of 600 is good at 1599 and expired at 1600.
        // Testing this before the attempts lets a locked code be dropped once its time is over.
        if (row->Int(2) <= Now()) {
            DropCode(email, transaction);
            return CodeCheck::Expired;
        }
        // With the default of 5, five wrong tries bring attempts to 5, and a sixth is refused even
        // with the right code until a new one is issued.
        if (row->Int(3) >= options_.maxCodeAttempts)
            return CodeCheck::TooManyAttempts;
        if (!MatchesHash(code, row->Text(0), row->Text(1), options_.hashIterations)) {
            db_.Execute(
                "UPDATE account_codes SET attempts = attempts + 1 WHERE email = ? AND transaction_name = ?",
                key);
            return CodeCheck::Wrong;
        }
        if (use == CodeUse::Verify) {
            // Attempts start again from 0 because the same code will be checked once more, by
            // CheckVerified.
            db_.Execute(
                "UPDATE account_codes SET verified = 1, attempts = 0, expires_at = ? "
                "WHERE email = ? AND transaction_name = ?",
                {Now() + options_.codeLifetimeSeconds, email, transaction});
        } else if (use == CodeUse::Use) {
            DropCode(email, transaction);
        }
        return CodeCheck::Accepted;
    });
}

void AccountStore::DropCode(const std::string& email, const std::string& transaction) {
    db_.Execute("DELETE FROM account_codes WHERE email = ? AND transaction_name = ?", {email, transaction});
}

}  // namespace standin

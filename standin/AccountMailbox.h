#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// An e-mail the stand-in account service would have sent: a code for one transaction.
struct AccountMail {
    std::string to;
    std::string transaction;
    std::string code;
};

// Stands in for the player's inbox: codes go here instead of out by e-mail, so tests and a person at
// the stand-in can read them. Nothing here is logged. Any thread.
class AccountMailbox {
public:
    void Deliver(AccountMail mail);
    // The newest mail to an address (compared without ASCII case), of one transaction when given.
    std::optional<AccountMail> Last(const std::string& to, const std::string& transaction = {}) const;
    std::size_t Count() const;
    // Also hands every later mail to sink (on the server thread that sent it).
    void SetSink(std::function<void(const AccountMail&)> sink);

private:
    mutable std::mutex mutex_;
    std::vector<AccountMail> mails_;
    std::function<void(const AccountMail&)> sink_;
};

}  // namespace standin

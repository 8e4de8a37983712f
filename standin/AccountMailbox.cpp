/*
 * Keeps delivered mails in arrival order under one mutex, searches them newest first and passes
 * each new one to an optional sink.
 */
#include "standin/AccountMailbox.h"

#include "standin/AccountText.h"

namespace standin {

void AccountMailbox::Deliver(AccountMail mail) {
    std::function<void(const AccountMail&)> sink;
    {
        std::lock_guard lock(mutex_);
        mails_.push_back(mail);
        // The sink is copied here and called after the lock ends, so it may itself call Last or
        // Count without deadlocking.
        sink = sink_;
    }
    if (sink)
        sink(mail);
}

std::optional<AccountMail> AccountMailbox::Last(const std::string& to, const std::string& transaction) const {
    std::lock_guard lock(mutex_);
    for (auto it = mails_.rbegin(); it != mails_.rend(); ++it) {
        if (SameAddress(it->to, to) && (transaction.empty() || it->transaction == transaction))
            return *it;
    }
    return std::nullopt;
}

std::size_t AccountMailbox::Count() const {
    std::lock_guard lock(mutex_);
    return mails_.size();
}

void AccountMailbox::SetSink(std::function<void(const AccountMail&)> sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

}  // namespace standin

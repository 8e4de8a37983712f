#pragma once

#include <functional>
#include <string>

// A named counted lock: every site that needs the block takes one hold and gives it back later.
// OnLock runs when the count goes from 0 to 1, OnUnlock when it goes from 1 to 0. Main thread only.
class MultiLock {
public:
    explicit MultiLock(std::string name) : name_(std::move(name)) {}

    void Lock();
    // An unlock without a hold changes and calls nothing.
    void Unlock();
    // Drops every hold at once, calling OnUnlock once when any was held.
    void UnlockAll();

    bool Locked() const { return count_ > 0; }
    int Count() const { return count_; }
    const std::string& Name() const { return name_; }

    std::function<void()> OnLock;
    std::function<void()> OnUnlock;

private:
    int count_ = 0;
    std::string name_;
};

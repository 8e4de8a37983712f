#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

// The account as the frame reads it: who is logged in. The account component derives from it and
// registers itself as GameManager::AccountInstance.
class AccountSession : public engine::Component {
public:
    // The logged-in user's id; empty when no user is set or its id is unset.
    virtual std::string CurrentUserId() const = 0;
};

// The game-server and wallet operations the frame calls on focus changes: the server's log-out and
// log-back operations and the wallet's balance fetch.
class IServerHooks {
public:
    virtual ~IServerHooks() = default;
    virtual void Logout(const std::string& userId) = 0;
    // Renews the login first when the token has expired.
    virtual void LogBack() = 0;
    virtual void FetchBalance() = 0;
};

// Where the frame reaches those operations. Until the online subsystem sets its own, the hooks do
// nothing.
class ServerHooks {
public:
    static IServerHooks& Get();
    static void Set(std::shared_ptr<IServerHooks> hooks);
};

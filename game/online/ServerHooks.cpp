/*
 * Keeps one shared hooks object that is never null: a null argument to Set and a static reset both
 * install the do-nothing object, so Get can dereference it without a check.
 */
#include "game/online/ServerHooks.h"

#include "engine/core/Statics.h"

namespace {
class NullServerHooks final : public IServerHooks {
public:
    void Logout(const std::string&) override {}
    void LogBack() override {}
    void FetchBalance() override {}
};

std::shared_ptr<IServerHooks>& Hooks() {
    static std::shared_ptr<IServerHooks> hooks = std::make_shared<NullServerHooks>();
    return hooks;
}

engine::StaticReset reset_([] { Hooks() = std::make_shared<NullServerHooks>(); });
}  // namespace

IServerHooks& ServerHooks::Get() {
    return *Hooks();
}

void ServerHooks::Set(std::shared_ptr<IServerHooks> hooks) {
    Hooks() = hooks ? std::move(hooks) : std::make_shared<NullServerHooks>();
}

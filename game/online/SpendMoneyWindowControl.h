#pragma once

#include <functional>

#include "engine/core/GameObject.h"
#include "game/ui/WindowControl.h"

// Confirms the spending of a count of coins or dots; its result is whether the player confirmed.
// The balance display of the window follows the wallet, which does not exist yet.
class SpendMoneyWindowControl : public WindowControl {
public:
    engine::Ref<engine::GameObject> dotBar;
    engine::Ref<engine::GameObject> coinBar;
    engine::Ref<engine::GameObject> dotIcon;
    engine::Ref<engine::GameObject> coinIcon;
    int count = 0;
    bool isCoin = false;
    bool confirm = false;
    // Hides the integer callback on purpose: this window reports a confirmation.
    std::function<void(bool)> onComplete;

    void SetWindow(int count, bool isCoin, std::function<void(bool)> callback);
    void Submit(int result) override;

    WindowAwaiter<bool> Await() const { return WindowAwaiter<bool>(confirmed_); }

private:
    std::shared_ptr<std::optional<bool>> confirmed_ = std::make_shared<std::optional<bool>>();
};

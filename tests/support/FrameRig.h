#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/frame/GameManager.h"
#include "game/online/ServerHooks.h"
#include "game/ui/TouchBlocker.h"
#include "game/ui/TweenInfo.h"

namespace framerig {

// Records the server and wallet calls the frame makes, as "logout:<id>", "logBack", "fetchBalance".
class SpyServerHooks final : public IServerHooks {
public:
    void Logout(const std::string& userId) override { calls.push_back("logout:" + userId); }
    void LogBack() override { calls.push_back("logBack"); }
    void FetchBalance() override { calls.push_back("fetchBalance"); }
    std::vector<std::string> calls;
};

class TestAccount final : public AccountSession {
public:
    std::string CurrentUserId() const override { return userId; }
    std::string userId;
};

// Records when OnEnable ran: a circle's restart shows as one more entry.
class EnableCounter final : public engine::Component {
public:
    std::vector<double> times;

protected:
    void OnEnable() override;
};

// The start-up scene's root: the game manager with its scene switcher on one object.
GameManager* BuildGameManager(const std::string& name = "GameManager");

// Counts the completions of the loading animation's two tweens.
class TweenLog final : public engine::Component {
public:
    int showCompletes = 0;
    int hideCompletes = 0;
};

// A touch blocker with its blocker, two circles and show/hide tweens of kLoadingTweenSeconds that
// activate and deactivate the loading object when they complete; a tween manager runs them.
struct TouchBlockerRig {
    static constexpr float kLoadingTweenSeconds = 0.2f;
    TouchBlocker* touchBlocker = nullptr;
    engine::GameObject* blocker = nullptr;
    engine::GameObject* loading = nullptr;
    TweenInfo* showAnim = nullptr;
    TweenInfo* hideAnim = nullptr;
    TweenLog* tweens = nullptr;
    EnableCounter* circle1 = nullptr;
    EnableCounter* circle2 = nullptr;
};
TouchBlockerRig BuildTouchBlocker(float loadingAnimDelay, const std::string& name = "TouchBlocker");

}  // namespace framerig

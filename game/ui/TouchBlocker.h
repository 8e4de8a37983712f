#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "game/frame/MultiLock.h"
#include "game/ui/TweenInfo.h"

// Global touch blocking by two counted locks, plain ("TN") and with a loading animation ("TA").
// The locks exist from program start, so holds taken before the first blocker starts are safe; that
// blocker adopts them. The first blocker to start lives for the whole run (outside the scene
// switcher's kept objects); a later one destroys its object when it starts.
class TouchBlocker : public engine::Component {
public:
    static MultiLock normalLock;
    static MultiLock animLock;

    // withAnim false: "TN", true: "TA".
    static void Block(bool withAnim);
    static void Release(bool withAnim);
    static void ReleaseAll(bool withAnim);
    static bool Blocked();
    // The blocker that owns the locks' reactions; none before the first one started.
    static TouchBlocker* Current();

    bool AnimShown() const { return animShown_; }

    // Scene fields.
    engine::Ref<engine::GameObject> blocker;
    float loadingAnimDelay = 0;
    engine::Ref<TweenInfo> showAnim;
    engine::Ref<TweenInfo> hideAnim;
    engine::Ref<engine::GameObject> circle1;
    engine::Ref<engine::GameObject> circle2;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnAnimLock();
    void OnAnimUnlock();
    void ShowLoadingAnim(bool show);
    void ShowBlocker(bool active);
    void AdvanceCircle(float& countdown, const engine::Ref<engine::GameObject>& circle, float dt);

    bool animShown_ = false;
    float circle1Countdown_ = 0;
    float circle2Countdown_ = 0;
    engine::TaskHandle delayedShow_;
};

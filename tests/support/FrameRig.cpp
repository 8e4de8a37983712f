/*
 * Builds the frame's objects in code and wires their fields by hand, returning pointers that tests
 * use to drive and observe them. The touch blocker's two tweens report through listeners, which
 * switch the loading object and update the counters in the tween log.
 */
#include "tests/support/FrameRig.h"

#include "engine/core/App.h"
#include "game/frame/SceneManager.h"
#include "game/ui/TweenManager.h"

namespace framerig {

void EnableCounter::OnEnable() {
    times.push_back(engine::Time::Now());
}

GameManager* BuildGameManager(const std::string& name) {
    // The scope lasts until the function returns, so it covers the wiring of sceneManager as well
    // as the creation of the components.
    engine::ConstructionScope scope;
    auto* go = engine::GameObject::Create(name);
    auto* switcher = go->AddComponent<Quorvel::SceneManager>();
    auto* manager = go->AddComponent<GameManager>();
    manager->sceneManager = switcher;
    return manager;
}

TouchBlockerRig BuildTouchBlocker(float loadingAnimDelay, const std::string& name) {
    engine::ConstructionScope scope;
    TouchBlockerRig rig;
    auto* root = engine::GameObject::Create(name);
    rig.blocker = engine::GameObject::Create(name + ".blocker", root);
    rig.loading = engine::GameObject::Create(name + ".loading", root);
    // Starts inactive, so in this rig it is the show tween's completion that turns it on.
    rig.loading->SetActive(false);
    rig.circle1 = engine::GameObject::Create(name + ".circle1", root)->AddComponent<EnableCounter>();
    rig.circle2 = engine::GameObject::Create(name + ".circle2", root)->AddComponent<EnableCounter>();
    // An existing tween manager is reused, so building a second rig does not add another. A new
    // one gets its own object outside the rig's root.
    if (!TweenManager::Instance())
        engine::GameObject::Create("TweenManager")->AddComponent<TweenManager>();
    rig.tweens = root->AddComponent<TweenLog>();
    // The listeners outlive this function's locals, so they capture these references by value and
    // test each one before using it.
    engine::Ref<TweenLog> log(rig.tweens);
    engine::Ref<engine::GameObject> loading(rig.loading);
    // Both tweens differ only in the flag: true activates the loading object and raises
    // showCompletes, false deactivates it and raises hideCompletes.
    auto makeTween = [&](bool shows) {
        auto* tween = root->AddComponent<TweenInfo>();
        tween->tweenType = TweenType::BoundEvent;
        tween->duration = TouchBlockerRig::kLoadingTweenSeconds;
        tween->useOnComplete = true;
        tween->onComplete.AddListener([log, loading, shows] {
            if (loading)
                loading->SetActive(shows);
            if (log)
                ++(shows ? log->showCompletes : log->hideCompletes);
        });
        return tween;
    };
    rig.showAnim = makeTween(true);
    rig.hideAnim = makeTween(false);
    rig.touchBlocker = root->AddComponent<TouchBlocker>();
    rig.touchBlocker->blocker = rig.blocker;
    rig.touchBlocker->loadingAnimDelay = loadingAnimDelay;
    rig.touchBlocker->showAnim = rig.showAnim;
    rig.touchBlocker->hideAnim = rig.hideAnim;
    // The touch blocker takes the circles' game objects, while the rig keeps their counters so
    // that a test can read the enable times.
    rig.touchBlocker->circle1 = &rig.circle1->GetGameObject();
    rig.touchBlocker->circle2 = &rig.circle2->GetGameObject();
    return rig;
}

}  // namespace framerig

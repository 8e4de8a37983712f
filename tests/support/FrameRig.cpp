#include "tests/support/FrameRig.h"

#include "engine/core/App.h"
#include "game/frame/SceneManager.h"

namespace framerig {

void EnableCounter::OnEnable() {
    times.push_back(engine::Time::Now());
}

GameManager* BuildGameManager(const std::string& name) {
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
    rig.loading->SetActive(false);
    rig.circle1 = engine::GameObject::Create(name + ".circle1", root)->AddComponent<EnableCounter>();
    rig.circle2 = engine::GameObject::Create(name + ".circle2", root)->AddComponent<EnableCounter>();
    rig.showAnim = root->AddComponent<InstantTween>();
    rig.hideAnim = root->AddComponent<InstantTween>();
    engine::Ref<engine::GameObject> loading(rig.loading);
    rig.showAnim->onComplete.AddListener([loading] {
        if (loading)
            loading->SetActive(true);
    });
    rig.hideAnim->onComplete.AddListener([loading] {
        if (loading)
            loading->SetActive(false);
    });
    rig.touchBlocker = root->AddComponent<TouchBlocker>();
    rig.touchBlocker->blocker = rig.blocker;
    rig.touchBlocker->loadingAnimDelay = loadingAnimDelay;
    rig.touchBlocker->showAnim = rig.showAnim;
    rig.touchBlocker->hideAnim = rig.hideAnim;
    rig.touchBlocker->circle1 = &rig.circle1->GetGameObject();
    rig.touchBlocker->circle2 = &rig.circle2->GetGameObject();
    return rig;
}

}  // namespace framerig

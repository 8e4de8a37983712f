/*
 * Decides once, on waking, whether its whole object stays or goes.
 */
#include "game/frame/TestObject.h"

#include "engine/core/GameObject.h"
#include "game/frame/GameManager.h"

void TestObject::Awake() {
    if (GameManager::Instance || destroyOnPlay)
        engine::GameObject::Destroy(&GetGameObject());
}

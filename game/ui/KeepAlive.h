#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// Keeps a window or toast across scene switches: as a kept object of the game manager's scene
// switcher when there is one (so a log-out removes it), else across every load directly.
void KeepAcrossScenes(engine::GameObject* object);

// The rule of the persistent components: the first becomes the instance and is kept across every
// load; a later one destroys its own object. False for a later one.
template <class T>
bool TakePersistentInstance(engine::Ref<T>& instance, T* self) {
    if (instance && instance.Get() != self) {
        engine::GameObject::Destroy(&self->GetGameObject());
        return false;
    }
    instance = self;
    engine::GameObject::DontDestroyOnLoad(&self->GetGameObject());
    return true;
}

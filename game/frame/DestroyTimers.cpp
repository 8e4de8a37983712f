#include "game/frame/DestroyTimers.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"

// The timers count in the frame in which they ask for destruction too; it lands at the frame's end.
void DestroyComponent::Update() {
    if (!component) {
        engine::GameObject::Destroy(this);
    } else if (time_ >= destroyAfterSec) {
        engine::GameObject::Destroy(component.Get());
        engine::GameObject::Destroy(this);
    }
    time_ += static_cast<float>(engine::Time::DeltaTime());
}

void DestroyThis::Update() {
    if (destroyAfterSec <= time_)
        engine::GameObject::Destroy(&GetGameObject());
    time_ += static_cast<float>(engine::Time::DeltaTime());
}

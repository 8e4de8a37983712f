/*
 * Drives a component's lifecycle hooks from a few flags, so that Awake runs once and OnEnable and
 * OnDisable alternate. SetEnabled here and the activation code in GameObject share the same Run
 * helpers, which test the state again before calling a hook. Tasks are run by the App, and tasks_
 * holds only weak references to them.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return gameObject_->GetTransform();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !torn_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (torn_ || !gameObject_->ActiveInHierarchy())
        return;
    if (enabled) {
        // During construction a first Awake is queued, but a component that is already awake is
        // enabled at once.
        if (App::Current().Constructing() && !awoken_) {
            App::Current().QueueAwake(this);
        } else {
            RunAwakeAndEnable();
        }
    } else {
        RunDisableIfNeeded();
    }
}

void Component::RunAwakeAndEnable() {
    if (torn_ || !gameObject_->ActiveInHierarchy())
        return;
    if (!awoken_) {
        awoken_ = true;
        Awake();
    }
    // Awake may have disabled this component or deactivated its object, so the enable step tests
    // everything again.
    RunEnableIfNeeded();
}

void Component::RunEnableIfNeeded() {
    if (torn_ || !enabled_ || enableCalled_ || !awoken_ || !gameObject_->ActiveInHierarchy())
        return;
    enableCalled_ = true;
    OnEnable();
}

void Component::RunDisableIfNeeded() {
    if (!enableCalled_)
        return;
    enableCalled_ = false;
    OnDisable();
}

void Component::StopTasksOnDeactivate() {
    // Taking the list first keeps the loop valid if stopping a task touches tasks_.
    auto tasks = std::move(tasks_);
    tasks_.clear();
    for (auto& weak : tasks) {
        if (auto state = weak.lock())
            App::Current().StopTask(state);
    }
}

TaskHandle Component::StartTask(Task task) {
    std::erase_if(tasks_, [](const std::weak_ptr<TaskState>& w) {
        auto s = w.lock();
        return !s || s->done;
    });
    return App::Current().StartTask(this, std::move(task));
}

void Component::StopTask(const TaskHandle& handle) {
    // A handle whose task belongs to another component is ignored.
    if (handle.State() && handle.State()->host.Get() == this)
        App::Current().StopTask(handle.State());
}

void Component::StopAllTasks() {
    StopTasksOnDeactivate();
}

}  // namespace engine

#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Task.h"

namespace engine {

class GameObject;
class Transform;

// Base of everything placed on a game object. The engine calls the virtual hooks in the frame order
// kept in App::RunFrame.
class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled_; }
    // Safe in any phase; OnEnable/OnDisable run inside the call when the object is active.
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Lower runs first in every phase; a type that must run before the others overrides it.
    virtual int ExecutionOrder() const { return 0; }

    // Starts a task on this component and runs its first step inside the call. The task ends, without
    // its remaining steps, when this component is destroyed or its object deactivated. On an inactive
    // host the task is refused with a warning and the returned handle has already ended.
    TaskHandle StartTask(Task task);
    void StopTask(const TaskHandle& handle);
    void StopAllTasks();

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}

private:
    friend class GameObject;
    friend class App;
    friend class Transform;

    void RunAwakeAndEnable();
    void RunEnableIfNeeded();
    void RunDisableIfNeeded();
    void StopTasksOnDeactivate();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool torn_ = false;
    std::uint64_t sequence_ = 0;
    std::vector<std::weak_ptr<TaskState>> tasks_;
};

}  // namespace engine

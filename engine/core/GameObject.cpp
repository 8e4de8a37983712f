/*
 * Builds game objects, switches them on and off, moves them between scenes and finds them by name.
 * A scene owns its objects in a flat list, an object owns its components, and the parent and child
 * links between transforms are plain pointers. Whether hooks run depends on the whole parent
 * chain, and while the App is constructing, first Awakes are queued instead of run.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::InstallTransform(std::unique_ptr<Transform> transform) {
    // The raw pointer is kept before ownership moves into components_, where the transform becomes
    // the first entry.
    transform_ = transform.get();
    transform->gameObject_ = this;
    components_.push_back(std::move(transform));
}

void GameObject::Attach(GameObject* parent) {
    App& app = App::Current();
    Scene* scene = parent ? parent->scene_ : &app.Scenes().CreationScene();
    scene_ = scene;
    // The scene takes ownership of this object here, so it must have been created with new, as
    // Create does. The parent link and activation follow, so the transform's Awake already sees
    // its scene and parent.
    scene->Adopt(std::unique_ptr<GameObject>(this));
    if (parent) {
        transform_->parent_ = parent->transform_;
        parent->transform_->children_.push_back(transform_);
    }
    Component* t = transform_;
    t->sequence_ = 0;
    app.RegisterComponent(t);
    if (ActiveInHierarchy()) {
        if (app.Constructing()) {
            app.QueueAwake(t);
        } else {
            t->RunAwakeAndEnable();
        }
    }
}

void GameObject::AddComponentInternal(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The back pointer and the list entry are set before any hook can run, so Awake can reach its
    // object and look up sibling components.
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    App& app = App::Current();
    app.RegisterComponent(c);
    if (!ActiveInHierarchy())
        return;
    if (app.Constructing()) {
        app.QueueAwake(c);
    } else {
        c->RunAwakeAndEnable();
    }
}

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->Parent()) {
        if (!t->GetGameObject().activeSelf_)
            return false;
    }
    return true;
}

GameObject* GameObject::Parent() const {
    Transform* p = transform_->Parent();
    return p ? &p->GetGameObject() : nullptr;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    transform_->SetParent(parent ? &parent->GetTransform() : nullptr, worldPositionStays);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    // Under an inactive parent the effective state of the subtree doesn't change, so only the flag
    // is stored and no hook runs. The flag takes effect when the parent is activated.
    bool parentActive = !Parent() || Parent()->ActiveInHierarchy();
    activeSelf_ = active;
    if (parentActive)
        PropagateActivation(active);
}

void GameObject::PropagateActivation(bool nowActive) {
    App& app = App::Current();
    // Snapshots: a callback may add components or children.
    std::vector<Component*> comps;
    for (auto& c : components_)
        comps.push_back(c.get());
    for (Component* c : comps) {
        if (c->torn_)
            continue;
        if (nowActive) {
            if (app.Constructing() && !c->awoken_) {
                app.QueueAwake(c);
            } else {
                c->RunAwakeAndEnable();
            }
        } else {
            // OnDisable runs while the component's tasks are still alive; they are stopped right
            // after it.
            c->RunDisableIfNeeded();
            c->StopTasksOnDeactivate();
        }
    }
    std::vector<Transform*> children = transform_->Children();
    for (Transform* child : children) {
        GameObject& go = child->GetGameObject();
        // A child switched off by its own flag was inactive before and stays so, which is why its
        // whole subtree is skipped.
        if (go.activeSelf_)
            go.PropagateActivation(nowActive);
    }
}

void GameObject::MoveToScene(Scene* scene) {
    if (scene_ == scene)
        return;
    auto owned = scene_->Take(this);
    scene_ = scene;
    if (owned)
        scene->Adopt(std::move(owned));
    // Scenes own children separately from their parents, so each descendant has to be moved as
    // well. A child already in the target scene ends the descent on its branch.
    for (Transform* child : transform_->Children())
        child->GetGameObject().MoveToScene(scene);
}

void GameObject::Destroy(Object* object) {
    if (object)
        App::Current().RequestDestroy(object);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object)
        return;
    // The whole tree moves, because a child left behind would belong to a different scene from its
    // root.
    GameObject* root = &object->transform_->Root()->GetGameObject();
    root->MoveToScene(&App::Current().Scenes().PersistentScene());
}

GameObject* GameObject::Find(std::string_view name) {
    // A path ("Canvas/Panel/Title") starts at a root; a plain name matches any active object.
    const std::size_t slash = name.find('/');
    for (Scene* scene : App::Current().Scenes().LoadedScenes()) {
        for (const auto& owned : scene->objects_) {
            GameObject* go = owned.get();
            if (go->IsDestroyRequested() || !go->ActiveInHierarchy())
                continue;
            if (slash == std::string_view::npos) {
                if (go->name_ == name)
                    return go;
            } else if (!go->GetTransform().Parent() && go->name_ == name.substr(0, slash)) {
                // For "Canvas/Panel/Title" the slash is at 6: the root must be named "Canvas", and
                // "Panel/Title" is looked up below it. If that fails, the search goes on with the
                // next root.
                Transform* t = go->GetTransform().Find(name.substr(slash + 1));
                if (t && t->GetGameObject().ActiveInHierarchy())
                    return &t->GetGameObject();
            }
        }
    }
    return nullptr;
}

}  // namespace engine

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    // Creates an object in the scene being built, else the active scene, or under a parent (in the
    // parent's scene). TTransform picks the transform kind (RectTransform for UI).
    template <class TTransform = Transform>
    static GameObject* Create(std::string name, GameObject* parent = nullptr) {
        auto* go = new GameObject(std::move(name));
        go->InstallTransform(std::make_unique<TTransform>());
        go->Attach(parent);
        return go;
    }

    // Destroys at the end of the frame (components get OnDisable and OnDestroy then).
    static void Destroy(Object* object);
    static void Destroy(const Ref<GameObject>& object) { Destroy(object.Get()); }
    // Keeps the object's root alive across every later scene load.
    static void DontDestroyOnLoad(GameObject* object);
    // The first active object of that name in any loaded scene, or the object at a path from a root.
    static GameObject* Find(std::string_view name);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform& GetTransform() const { return *transform_; }
    Scene* GetScene() const { return scene_; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    // OnEnable/OnDisable of the subtree run inside the call; deactivation stops the subtree's tasks.
    void SetActive(bool active);

    GameObject* Parent() const;
    void SetParent(GameObject* parent, bool worldPositionStays = true);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AddComponentInternal(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->IsDestroyRequested())
                continue;
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (c->IsDestroyRequested())
                continue;
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy())
            return nullptr;
        if (auto* t = GetComponent<T>())
            return t;
        for (Transform* child : transform_->Children()) {
            if (auto* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* go = this; go; go = go->Parent()) {
            if (auto* t = go->GetComponent<T>())
                return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class App;
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend class SceneManager;

    explicit GameObject(std::string name);
    void InstallTransform(std::unique_ptr<Transform> transform);
    void Attach(GameObject* parent);
    void AddComponentInternal(std::unique_ptr<Component> component);
    void PropagateActivation(bool nowActive);
    void MoveToScene(Scene* scene);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy())
            return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* child : transform_->Children()) {
            child->GetGameObject().CollectInChildren<T>(out, includeInactive);
        }
    }

    std::string name_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    int layer_ = 0;
    bool activeSelf_ = true;
};

// Ref to a game object's component, empty when either is gone.
template <class T>
Ref<T> GetRef(GameObject* go) {
    return Ref<T>(go ? go->GetComponent<T>() : nullptr);
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Object;

// Shared between an object and every handle to it; the object clears it when it is really destroyed.
struct ObjectLife {
    Object* object = nullptr;
};

// Base of game objects and components. Owned by their scene (components by their game object);
// everyone else holds a Ref.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    std::uint64_t InstanceId() const { return id_; }
    // True from the frame Destroy was asked for until the object is gone.
    bool IsDestroyRequested() const { return destroyRequested_; }
    const std::shared_ptr<ObjectLife>& Life() const { return life_; }

protected:
    Object();

private:
    friend class App;
    friend class GameObject;
    friend class Component;
    std::shared_ptr<ObjectLife> life_;
    std::uint64_t id_;
    bool destroyRequested_ = false;
};

// A handle that reads as empty once its object is destroyed, never a dangling pointer.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object)
            life_ = static_cast<const Object*>(object)->Life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

    T* Get() const { return (life_ && life_->object) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }

private:
    template <class U>
    friend class Ref;
    std::shared_ptr<ObjectLife> life_;
    T* ptr_ = nullptr;
};

// Casts a handle down; empty when the object is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace engine

#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/core/Templates.h"

namespace engine {

class GameObject;
class ObjectPool;

// How a free item waits in its pool. Deactivate: inactive under the pool (its tasks end, it gets
// OnDisable / OnEnable when returned and taken). Park: stays active under the pool at scale zero,
// so lending and returning only re-parent and rescale (renderers of zero size draw nothing).
enum class PoolReturnMode { Deactivate, Park };

struct ObjectPoolSettings {
    std::string name;
    // Builds one item under the parent given; when empty, the template of this name is used.
    TemplateFactory factory;
    std::string templateName;
    int initialSize = 0;
    PoolReturnMode returnMode = PoolReturnMode::Deactivate;
};

// Added to every pooled item (the pool adds it when the template has none): the item's way back.
class PooledObject : public Component {
public:
    ObjectPool* Pool() const { return pool_.Get(); }
    bool InPool() const { return inPool_; }
    // Back to the pool it came from; when that pool is gone the item is destroyed instead.
    void ReturnToPool();
    // Returns itself after this many seconds of game time (a task on this item; a later return or
    // take cancels it).
    void ReturnToPoolAfter(double seconds);

private:
    friend class ObjectPool;
    Ref<ObjectPool> pool_;
    bool inPool_ = false;
    TaskHandle pendingReturn_;
};

// One named pool of pre-created objects, kept as children of the pool's object. Items are lent
// from the front and returned to the back; an empty pool grows by one item per take.
// Main thread, in any phase.
class ObjectPool : public Component {
public:
    // Names the pool and creates its initial items now.
    void Configure(ObjectPoolSettings settings);
    const std::string& Name() const { return settings_.name; }
    PoolReturnMode ReturnMode() const { return settings_.returnMode; }
    int FreeCount() const;
    // Items alive, lent or free.
    int Size() const;

    // Attaches a free item under parent (none: the scene's root) at local position zero, rotation
    // identity and scale one, activating it where the pool deactivates. nullptr when no item can
    // be made.
    PooledObject* Take(GameObject* parent = nullptr);
    // The same, then placed at a world position with a local scale on all axes.
    PooledObject* Take(Vec3 worldPosition, float scale, GameObject* parent = nullptr);
    // Parks or deactivates the item under the pool. Items of other pools, and items already free,
    // are refused with a warning.
    void Return(PooledObject* item);

private:
    PooledObject* Create();
    void Stow(PooledObject& item);

    ObjectPoolSettings settings_;
    std::deque<Ref<PooledObject>> free_;
    std::vector<Ref<PooledObject>> all_;
};

// The pools of a scene by name: effects and page items are taken by the pool's name.
class ObjectPoolManager : public Component {
public:
    // A child object holding a new pool; a name already in use gets a warning and the old pool.
    ObjectPool* AddPool(ObjectPoolSettings settings);
    ObjectPool* Find(const std::string& name) const;
    // An unknown name logs an error and gives nullptr.
    PooledObject* Take(const std::string& name, GameObject* parent = nullptr);
    PooledObject* Take(const std::string& name, Vec3 worldPosition, float scale,
                       GameObject* parent = nullptr);

private:
    ObjectPool* FindOrComplain(const std::string& name) const;
    std::vector<Ref<ObjectPool>> pools_;
};

}  // namespace engine

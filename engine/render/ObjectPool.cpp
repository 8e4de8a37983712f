/*
 * Lends game objects and takes them back for reuse instead of creating and destroying one per use.
 * The manager finds a pool by name and passes the request on; the pool pops a live item from the
 * front of free_, or makes one, and a returned item goes through Stow to the back. Creation also
 * ends in Stow, so new and returned items wait in the same state. Pools and items point at each
 * other through Ref, since either side can be destroyed first. Configure has to run before Take,
 * because it supplies the factory or template.
 */
#include "engine/render/ObjectPool.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

Task ReturnLater(Ref<PooledObject> item, double seconds) {
    co_await WaitSeconds(seconds);
    // The item may have been destroyed during the wait, so the Ref is tested again.
    if (item)
        item->ReturnToPool();
}

void ResetLocal(Transform& t, float scale) {
    t.SetLocalPosition({});
    t.SetLocalRotation(Quat::Identity());
    t.SetLocalScale({scale, scale, scale});
}

}  // namespace

void PooledObject::ReturnToPool() {
    // Makes a repeated call silent; ObjectPool::Return would log a warning for an item that is
    // already free.
    if (inPool_)
        return;
    if (ObjectPool* pool = pool_.Get()) {
        pool->Return(this);
    } else {
        GameObject::Destroy(&GetGameObject());
    }
}

void PooledObject::ReturnToPoolAfter(double seconds) {
    // Restarts the countdown: a call with 5 seconds followed by one with 2 leaves only the
    // 2-second return pending.
    StopTask(pendingReturn_);
    pendingReturn_ = StartTask(ReturnLater(Ref<PooledObject>(this), seconds));
}

void ObjectPool::Configure(ObjectPoolSettings settings) {
    settings_ = std::move(settings);
    for (int i = 0; i < settings_.initialSize; ++i) {
        // Stops at the first failure, so a bad template logs one error here rather than one per
        // initial item.
        if (!Create())
            break;
    }
}

// Counts live references rather than the deque's length, because items destroyed while free stay
// in it until they reach the front.
int ObjectPool::FreeCount() const {
    int n = 0;
    for (const auto& item : free_)
        n += item ? 1 : 0;
    return n;
}

int ObjectPool::Size() const {
    int n = 0;
    for (const auto& item : all_)
        n += item ? 1 : 0;
    return n;
}

PooledObject* ObjectPool::Create() {
    // Stowed before it wakes: an item of a deactivating pool gets its first OnEnable when lent.
    ConstructionScope scope;
    GameObject* self = &GetGameObject();
    GameObject* made = settings_.factory ? settings_.factory(self)
                                         : TemplateRegistry::Instantiate(settings_.templateName, self);
    if (!made) {
        Log::Error("Object pool \"" + settings_.name + "\" could not create an item");
        return nullptr;
    }
    // A factory may have put the object somewhere else; free items have to be children of the
    // pool's object.
    if (made->Parent() != self)
        made->SetParent(self, false);
    PooledObject* item = made->GetComponent<PooledObject>();
    if (!item)
        item = made->AddComponent<PooledObject>();
    item->pool_ = Ref<ObjectPool>(this);
    all_.push_back(Ref<PooledObject>(item));
    Stow(*item);
    return item;
}

void ObjectPool::Stow(PooledObject& item) {
    // Without this an old countdown could send the item back while its next borrower is using it.
    item.StopTask(item.pendingReturn_);
    item.inPool_ = true;
    GameObject& object = item.GetGameObject();
    if (settings_.returnMode == PoolReturnMode::Deactivate) {
        // Deactivated before the move, so the re-parenting and the transform reset happen on an
        // inactive object.
        object.SetActive(false);
        object.SetParent(&GetGameObject(), false);
        ResetLocal(object.GetTransform(), 1);
    } else {
        object.SetParent(&GetGameObject(), false);
        ResetLocal(object.GetTransform(), 0);
    }
    free_.push_back(Ref<PooledObject>(&item));
}

PooledObject* ObjectPool::Take(GameObject* parent) {
    while (!free_.empty() && !free_.front())
        free_.pop_front();  // destroyed while free
    // Create puts the new item into free_ through Stow, so after this check the front is a live
    // item in both cases.
    if (free_.empty() && !Create())
        return nullptr;
    PooledObject* item = free_.front().Get();
    free_.pop_front();
    item->inPool_ = false;
    GameObject& object = item->GetGameObject();
    object.SetParent(parent, false);
    ResetLocal(object.GetTransform(), 1);
    // Activated last, so the item wakes under its new parent with its transform already reset.
    if (settings_.returnMode == PoolReturnMode::Deactivate)
        object.SetActive(true);
    return item;
}

PooledObject* ObjectPool::Take(Vec3 worldPosition, float scale, GameObject* parent) {
    PooledObject* item = Take(parent);
    if (item) {
        Transform& t = item->GetGameObject().GetTransform();
        // The item is already active here: in a deactivating pool it was enabled at the parent's
        // origin, before this placement. The scale is local, so 3 under a parent scaled by 2 shows
        // as 6.
        t.SetPosition(worldPosition);
        t.SetLocalScale({scale, scale, scale});
    }
    return item;
}

void ObjectPool::Return(PooledObject* item) {
    if (!item)
        return;
    if (item->pool_.Get() != this) {
        Log::Warning("Object \"" + item->GetGameObject().Name() + "\" was returned to pool \"" +
                     settings_.name + "\", which did not lend it");
        return;
    }
    if (item->inPool_) {
        Log::Warning("Object \"" + item->GetGameObject().Name() + "\" was returned to pool \"" +
                     settings_.name + "\" twice");
        return;
    }
    Stow(*item);
}

ObjectPool* ObjectPoolManager::AddPool(ObjectPoolSettings settings) {
    if (ObjectPool* existing = Find(settings.name)) {
        Log::Warning("Object pool \"" + settings.name + "\" exists already");
        return existing;
    }
    GameObject* holder = GameObject::Create("Pool " + settings.name, &GetGameObject());
    auto* pool = holder->AddComponent<ObjectPool>();
    // Listed before Configure runs, so a factory that looks this pool up by name finds it:
    // Configure stores the name before it creates items.
    pools_.push_back(Ref<ObjectPool>(pool));
    pool->Configure(std::move(settings));
    return pool;
}

ObjectPool* ObjectPoolManager::Find(const std::string& name) const {
    for (const auto& pool : pools_) {
        // A destroyed pool is passed over, which frees its name for a new AddPool.
        if (pool && pool->Name() == name)
            return pool.Get();
    }
    return nullptr;
}

ObjectPool* ObjectPoolManager::FindOrComplain(const std::string& name) const {
    ObjectPool* pool = Find(name);
    if (!pool)
        Log::Error("There is no object pool named \"" + name + "\"");
    return pool;
}

PooledObject* ObjectPoolManager::Take(const std::string& name, GameObject* parent) {
    ObjectPool* pool = FindOrComplain(name);
    return pool ? pool->Take(parent) : nullptr;
}

PooledObject* ObjectPoolManager::Take(const std::string& name, Vec3 worldPosition, float scale,
                                      GameObject* parent) {
    ObjectPool* pool = FindOrComplain(name);
    return pool ? pool->Take(worldPosition, scale, parent) : nullptr;
}

}  // namespace engine

/*
 * Lends renderers out of an engine object pool that is created on first use, and takes them back.
 * A level object's plan borrows through GetItem and gives back through the renderer, which calls
 * ReturnToPool on its parentPool. A clean renderer is parked there at once; a dirty one joins a
 * queue, from which a task resets one per frame and returns it by the same method. The renderer's
 * dirty flag thus picks the route, and parentPool ties it to its lender.
 */
#include "game/level/EasyPool.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace InLevel {

int EasyPool::ChildCount() const {
    return pool_ ? pool_->FreeCount() : 0;
}

void EasyPool::Start() {
    EnsureCreated();
    StartTask(ResetDirtyEachFrame());
}

// Called from both Start and GetItem, so borrowing works before this component has started. A
// missing template is reported once but looked for again on each call, so one set later still
// takes effect.
bool EasyPool::EnsureCreated() {
    if (pool_)
        return true;
    if (!easyPoolChild) {
        if (!templateMissingReported_)
            engine::Log::Error("EasyPool \"" + GetGameObject().Name() + "\" has no renderer template");
        templateMissingReported_ = true;
        return false;
    }
    auto* pool = GetGameObject().AddComponent<engine::ObjectPool>();
    pool_ = engine::Ref<engine::ObjectPool>(pool);
    // The factory outlives this call, because the engine pool keeps it for growing. It therefore
    // holds its own copy of the template and a Ref to this pool.
    engine::TemplateFactory make = easyPoolChild;
    engine::Ref<EasyPool> self(this);
    pool->Configure({.name = GetGameObject().Name(),
                     .factory =
                         [make, self](engine::GameObject* parent) {
                             engine::GameObject* object = make(parent);
                             if (object) {
                                 auto* child = object->GetComponent<EasyPoolChild>();
                                 // Filling in a missing child here is what lets GetItem use the
                                 // component without testing it.
                                 if (!child)
                                     child = object->AddComponent<EasyPoolChild>();
                                 if (!child->targetComponent)
                                     child->targetComponent = object->GetComponent<engine::Renderer>();
                                 child->parentPool = self;
                             }
                             return object;
                         },
                     .templateName = {},
                     .initialSize = std::max(poolSize, 0),
                     .returnMode = engine::PoolReturnMode::Park});
    // From here on the field mirrors the engine pool's real size; GetItem refreshes it after each
    // take, which may have grown the pool.
    poolSize = pool->Size();
    return true;
}

EasyPoolChild* EasyPool::GetItem(engine::Transform* parent) {
    if (!EnsureCreated())
        return nullptr;
    engine::PooledObject* item = pool_->Take(parent ? &parent->GetGameObject() : nullptr);
    poolSize = pool_->Size();
    if (!item)
        return nullptr;
    auto* child = item->GetGameObject().GetComponent<EasyPoolChild>();
    child->parentPool = engine::Ref<EasyPool>(this);
    return child;
}

void EasyPool::ReturnToPool(EasyPoolChild* child) {
    if (!child || !pool_)
        return;
    // Parking a renderer that another pool lent would mix the two pools' objects, so it is left
    // alone.
    if (child->parentPool.Get() != this) {
        engine::Log::Warning("EasyPool \"" + GetGameObject().Name() +
                             "\" was handed a renderer it did not lend");
        return;
    }
    if (child->dirty) {
        // A dirty renderer returned twice must be queued once. With two entries, the second could
        // come up after the renderer was reset, parked and lent again, and would take it from its
        // new borrower.
        const bool waiting = std::any_of(dirtyChildList_.begin(), dirtyChildList_.end(),
                                         [child](const auto& ref) { return ref.Get() == child; });
        if (!waiting)
            dirtyChildList_.emplace_back(child);
        return;
    }
    pool_->Return(child->GetGameObject().GetComponent<engine::PooledObject>());
}

engine::Task EasyPool::ResetDirtyEachFrame() {
    for (;;) {
        co_await engine::WaitForEndOfFrame{};
        ResetOneDirty();
    }
}

void EasyPool::ResetOneDirty() {
    // Entries whose object went with its owner are dropped without counting as the frame's reset.
    while (!dirtyChildList_.empty() && !dirtyChildList_.front())
        dirtyChildList_.pop_front();
    if (dirtyChildList_.empty())
        return;
    EasyPoolChild* child = dirtyChildList_.front().Get();
    dirtyChildList_.pop_front();
    // Reset clears the dirty flag, so the return below parks the renderer; if it were still dirty
    // it would join the queue again.
    child->Reset();
    ReturnToPool(child);
}

EasyPoolChild* EasyPoolPlan::Borrow() {
    if (active)
        return nullptr;
    EasyPool* source = pool.Get();
    EasyPoolChild* child = source ? source->GetItem(poolChildTransformPlan.Get()) : nullptr;
    // The plan is left unchanged on failure, so the next call simply tries again.
    if (!child)
        return nullptr;
    poolChild = engine::Ref<EasyPoolChild>(child);
    active = true;
    return child;
}

void EasyPoolPlan::GiveBack() {
    if (!active)
        return;
    // The renderer may have been destroyed while lent. The plan is cleared all the same, so that a
    // later Borrow can lend another.
    if (EasyPoolChild* child = poolChild.Get())
        child->ReturnToPool();
    poolChild = {};
    active = false;
}

}  // namespace InLevel

#pragma once

#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/ObjectPool.h"
#include "game/level/EasyPoolChild.h"

namespace InLevel {

// A pool of pre-created renderers of one kind that level objects borrow while they are visible. It
// rides on the engine's object pool in park mode: a free renderer waits under the pool at scale zero,
// so lending and returning only re-parent and rescale. A renderer returned dirty stays where it was
// until its reset; one such reset runs per frame, after the frame's other work. Main thread.
class EasyPool : public engine::Component {
public:
    // Builds one pooled renderer object; it should carry an EasyPoolChild (one is added if not).
    engine::TemplateFactory easyPoolChild;
    // Renderers created when the pool starts; grows by one whenever the pool runs dry.
    int poolSize = 100;

    // Free renderers.
    int ChildCount() const;
    // Returned dirty renderers waiting for their reset.
    int DirtyCount() const { return static_cast<int>(dirtyChildList_.size()); }

    // A renderer attached under parent at local position zero, identity rotation and scale one;
    // nullptr only when the template builds nothing.
    EasyPoolChild* GetItem(engine::Transform* parent);
    // A dirty renderer waits for its reset; a clean one is parked under the pool.
    void ReturnToPool(EasyPoolChild* child);

protected:
    void Start() override;

private:
    bool EnsureCreated();
    engine::Task ResetDirtyEachFrame();
    void ResetOneDirty();

    engine::Ref<engine::ObjectPool> pool_;
    bool templateMissingReported_ = false;
    std::deque<engine::Ref<EasyPoolChild>> dirtyChildList_;
};

// What a level object keeps about the renderer it borrows: the pool, the renderer while lent, and
// the object a borrowed renderer is attached under.
struct EasyPoolPlan {
    engine::Ref<EasyPool> pool;
    engine::Ref<EasyPoolChild> poolChild;
    engine::Ref<engine::Transform> poolChildTransformPlan;
    // A renderer is borrowed.
    bool active = false;

    // Borrows one when none is lent; the renderer lent, or nullptr when none was lent now.
    EasyPoolChild* Borrow();
    void GiveBack();
    // The lent renderer of kind R, or nullptr.
    template <typename R>
    R* Lent() const {
        return active && poolChild ? poolChild->Target<R>() : nullptr;
    }
};

}  // namespace InLevel

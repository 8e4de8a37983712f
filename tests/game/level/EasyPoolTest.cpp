/*
 * Exercises the pool that lends sprite renderers to other transforms and takes them back. An item
 * moves from parked under the pool, to lent under an owner, and back again; a dirty item waits in
 * a queue until a frame step resets it. The tests step a headless runner by hand, so they can look
 * at the state between two frames. The last group covers the timed triggers an item runs after
 * StartTrigger.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/EasyPool.h"
#include "game/level/EasyPoolChild.h"
#include "tests/game/level/LevelSceneFixture.h"

namespace leveltest {
namespace {

using engine::GameObject;
using InLevel::EasyPool;
using InLevel::EasyPoolChild;

// One pool of sprite renderers started on the headless engine, and an owner to lend them to.
class EasyPoolTest : public testing::Test {
protected:
    // The template and the size must be set before the step, because the pool creates its items
    // when it starts, during that first frame. The owner is a separate object, so lent items do
    // not hang under the pool.
    EasyPool& MakePool(int size) {
        GameObject* object = GameObject::Create("RingPool");
        pool_ = object->AddComponent<EasyPool>();
        pool_->easyPoolChild = PooledRenderer<engine::SpriteRenderer>("Ring");
        pool_->poolSize = size;
        owner_ = &GameObject::Create("Owner")->GetTransform();
        runner_.Step();
        return *pool_;
    }
    // A parked item is a child of the pool with zero scale on all three axes. It is hidden by its
    // scale and not by deactivating its object.
    bool Parked(const EasyPoolChild* child) const {
        const engine::Transform& t = child->GetTransform();
        return t.Parent() == &pool_->GetTransform() && t.LocalScale().x == 0 && t.LocalScale().y == 0 &&
               t.LocalScale().z == 0;
    }
    // Items alive under the pool's object or lent out.
    int Created() const { return pool_->poolSize; }

    engine::HeadlessRunner runner_{1.0 / 60.0};
    // Both pointers stay null until MakePool runs, so Parked and Created must not be called before
    // it.
    EasyPool* pool_ = nullptr;
    engine::Transform* owner_ = nullptr;
};

TEST_F(EasyPoolTest, CreatesItsRenderersParkedWhenItStarts) {
    EasyPool& pool = MakePool(4);
    EXPECT_EQ(pool.ChildCount(), 4);
    EXPECT_EQ(pool.poolSize, 4);
    int parked = 0;
    for (engine::Transform* t : pool.GetTransform().Children()) {
        // Children without the component are skipped, so the count below proves that four of them
        // really are pool items.
        if (auto* child = t->GetGameObject().GetComponent<EasyPoolChild>()) {
            EXPECT_TRUE(Parked(child));
            EXPECT_TRUE(child->GetGameObject().ActiveSelf()) << "parked renderers stay active";
            ++parked;
        }
    }
    EXPECT_EQ(parked, 4);
}

// With a pool of two, the third request finds nothing parked and creates one more item, which
// raises poolSize to 3. The owner stands at x = 3 and a lent item sits at local x = 0, so its
// world x is 3 as well.
TEST_F(EasyPoolTest, LendsUnderTheParentAtUnitScaleAndGrowsByOneWhenDry) {
    EasyPool& pool = MakePool(2);
    owner_->SetLocalPosition({3, 4, 5});
    std::vector<EasyPoolChild*> lent;
    for (int i = 0; i < 3; ++i)
        lent.push_back(pool.GetItem(owner_));
    EXPECT_EQ(pool.poolSize, 3);
    EXPECT_EQ(pool.ChildCount(), 0);
    for (EasyPoolChild* child : lent) {
        ASSERT_NE(child, nullptr);
        const engine::Transform& t = child->GetTransform();
        EXPECT_EQ(t.Parent(), owner_);
        EXPECT_EQ(t.LocalPosition().x, 0);
        EXPECT_EQ(t.LocalScale().x, 1);
        EXPECT_EQ(t.Position().x, 3);
        EXPECT_EQ(child->parentPool.Get(), &pool);
        EXPECT_NE(child->Target<engine::SpriteRenderer>(), nullptr);
    }
    // The third item must be a new one and not a renderer that is already lent.
    EXPECT_NE(lent[0], lent[2]);
    EXPECT_NE(lent[1], lent[2]);
}

// Parked items form a first in, first out queue: they come back as b, a, c and are lent again as
// b, a, c, with no growth in poolSize.
TEST_F(EasyPoolTest, ReturnedRenderersAreLentAgainInTheOrderTheyCameBack) {
    EasyPool& pool = MakePool(3);
    EasyPoolChild* a = pool.GetItem(owner_);
    EasyPoolChild* b = pool.GetItem(owner_);
    EasyPoolChild* c = pool.GetItem(owner_);
    b->ReturnToPool();
    EXPECT_TRUE(Parked(b));
    a->ReturnToPool();
    c->ReturnToPool();
    EXPECT_EQ(pool.ChildCount(), 3);
    EXPECT_EQ(pool.GetItem(owner_), b);
    EXPECT_EQ(pool.GetItem(owner_), a);
    EXPECT_EQ(pool.GetItem(owner_), c);
    EXPECT_EQ(pool.poolSize, 3);
}

TEST_F(EasyPoolTest, ADirtyRendererWaitsWhereItIsUntilTheNextResetOnePerFrame) {
    EasyPool& pool = MakePool(1);
    EasyPoolChild* a = pool.GetItem(owner_);
    auto* sprite = a->Target<engine::SpriteRenderer>();
    // colorTargets pairs the sprite with the colour a reset must put back. The sprite is cleared
    // next, so finding the grey again later proves that the reset ran.
    a->colorTargets = {{engine::Ref<engine::SpriteRenderer>(sprite), engine::Color{0.5f, 0.5f, 0.5f, 1}}};
    sprite->SetColor(engine::Color::Clear());
    a->SetDirty();
    a->ReturnToPool();
    EXPECT_EQ(a->GetTransform().Parent(), owner_) << "a dirty renderer stays where it was";
    EXPECT_EQ(pool.ChildCount(), 0);
    EXPECT_EQ(pool.DirtyCount(), 1);

    EasyPoolChild* b = pool.GetItem(owner_);
    EXPECT_NE(b, a) << "the pool grows instead of lending the dirty one";
    EXPECT_EQ(pool.poolSize, 2);

    b->SetDirty();
    b->ReturnToPool();
    a->ReturnToPool();  // a second return of a waiting renderer does not queue it twice
    EXPECT_EQ(pool.DirtyCount(), 2);
    // One step resets one item, the one that has waited longest. Here that is a, which gets its
    // colour back and is parked, while b stays dirty under the owner until the next step.
    runner_.Step();
    EXPECT_EQ(pool.DirtyCount(), 1);
    EXPECT_FALSE(a->dirty);
    EXPECT_TRUE(Parked(a));
    EXPECT_EQ(sprite->GetColor(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(b->dirty);
    EXPECT_EQ(b->GetTransform().Parent(), owner_);
    runner_.Step();
    EXPECT_EQ(pool.DirtyCount(), 0);
    EXPECT_TRUE(Parked(b));
    EXPECT_EQ(pool.ChildCount(), 2);
    // a was parked a frame before b, so it is also the first to be lent again.
    EXPECT_EQ(pool.GetItem(owner_), a);
}

TEST_F(EasyPoolTest, ARendererOfAnotherPoolIsRefused) {
    EasyPool& pool = MakePool(1);
    engine::LogCapture log;
    EasyPool* other = GameObject::Create("Other")->AddComponent<EasyPool>();
    other->easyPoolChild = PooledRenderer<engine::SpriteRenderer>("Note");
    other->poolSize = 1;
    runner_.Step();
    EasyPoolChild* foreign = other->GetItem(owner_);
    // The refused item keeps its place under the owner and the pool still has its own single
    // child, so a return to the wrong pool changes neither of them.
    pool.ReturnToPool(foreign);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "did not lend"));
    EXPECT_EQ(pool.ChildCount(), 1);
    EXPECT_EQ(foreign->GetTransform().Parent(), owner_);
}

TEST_F(EasyPoolTest, ARendererWhosePoolIsGoneIsDestroyedWhenReturned) {
    EasyPool& pool = MakePool(1);
    // The Ref turns false once its object is destroyed, which a raw pointer could not show. The
    // item hangs under owner_, so it outlives the pool's object, as the assertion after the step
    // confirms.
    engine::Ref<EasyPoolChild> child(pool.GetItem(owner_));
    GameObject::Destroy(&pool.GetGameObject());
    runner_.Step();
    ASSERT_TRUE(child);
    child->ReturnToPool();
    runner_.Step();
    EXPECT_FALSE(child) << "nothing could park it, so it does not stay drawn";
}

TEST_F(EasyPoolTest, APoolWithoutTemplateLendsNothing) {
    engine::LogCapture log;
    EasyPool* pool = GameObject::Create("Empty")->AddComponent<EasyPool>();
    runner_.Step();
    EXPECT_EQ(pool->GetItem(nullptr), nullptr);
    EXPECT_EQ(pool->GetItem(nullptr), nullptr);
    // Two failed requests still leave a single error in the log, so a missing template does not
    // flood it.
    EXPECT_EQ(log.Messages(engine::LogLevel::Error).size(), 1u);
}

// frames and counts run in parallel and need the same length. The frames are totals since
// StartTrigger and must not decrease, because the test only steps forward.
struct TriggerCase {
    const char* name;
    float offset;
    int index;
    // Frames of 1/60 s after which the count is read, and the counts expected then.
    std::vector<int> frames;
    std::vector<int> counts;
};

class EasyPoolTriggers : public EasyPoolTest, public testing::WithParamInterface<TriggerCase> {};

TEST_P(EasyPoolTriggers, RunTheirEventsOnceAfterTheirOffset) {
    const TriggerCase& c = GetParam();
    EasyPoolChild* child = MakePool(1).GetItem(owner_);
    int runs = 0;
    // Trigger 0 keeps no listener and trigger 1 gets the counting one, so index 0 checks a trigger
    // without events while 2 and -1 fall outside the list.
    child->triggers.resize(2);
    child->triggers[1].offset = c.offset;
    child->triggers[1].events.AddListener([&runs] { ++runs; });
    child->StartTrigger(c.index);
    int stepped = 0;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        // stepped carries over between checks, so going from 29 to 31 runs two more frames and not
        // 31. The frame stepped inside MakePool is not counted.
        for (; stepped < c.frames[i]; ++stepped)
            runner_.Step();
        EXPECT_EQ(runs, c.counts[i]) << "after " << c.frames[i] << " frames";
    }
}

// Half a second is 30 frames of 1/60 s. The counts are read at 29 and 31, since summed frame times
// may land just short of 0.5 at frame 30, and at 120 to show that the events do not repeat.
// Offsets of 0 and 1e-7 run inside StartTrigger itself, before any step, hence a count of 1 at
// frame 0.
INSTANTIATE_TEST_SUITE_P(
    Offsets, EasyPoolTriggers,
    testing::Values(TriggerCase{"HalfSecond", 0.5f, 1, {0, 1, 29, 31, 120}, {0, 0, 0, 1, 1}},
                    TriggerCase{"AtOnce", 0, 1, {0, 60}, {1, 1}},
                    TriggerCase{"BelowTheThreshold", 1e-7f, 1, {0}, {1}},
                    TriggerCase{"IndexBeyondTheList", 0, 2, {0, 60}, {0, 0}},
                    TriggerCase{"NegativeIndex", 0, -1, {0, 60}, {0, 0}},
                    TriggerCase{"TriggerWithoutEvents", 0, 0, {0}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace leveltest

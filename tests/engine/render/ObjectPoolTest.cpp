/*
 * Exercises object pools from creation to destruction: items are lent to a parent object, come
 * back by hand or after a delay, and wait under the pool until the next loan. The fixture sets up
 * a manager, a lender to parent the items to, and a creator that numbers what it makes, so tests
 * can tell items apart and count creations. Parked items stay active at scale zero, while
 * deactivated ones are switched off, and an enable counter on each created item shows the
 * difference. Misuse is checked through captured log messages.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/ObjectPool.h"

using namespace engine;

namespace {

// Counts how often its object was enabled and disabled.
class EnableCounter : public Component {
public:
    int enables = 0, disables = 0;

protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

class ObjectPoolTest : public ::testing::Test {
protected:
    // The members, the runner among them, are constructed before this body runs, so the runner is
    // in place when the first objects are created.
    ObjectPoolTest() {
        root = GameObject::Create("Pools");
        manager = root->AddComponent<ObjectPoolManager>();
        lender = GameObject::Create("Lender");
    }
    ObjectPool* AddPool(const char* name, int size, PoolReturnMode mode) {
        return manager->AddPool({name,
                                 [this](GameObject* parent) {
                                     // The number goes on across all pools of one test, so names
                                     // stay unique. The lambda holds the fixture's pointer and may
                                     // run long after this call, when an empty pool grows.
                                     GameObject* go =
                                         GameObject::Create("Item" + std::to_string(made++), parent);
                                     go->AddComponent<EnableCounter>();
                                     return go;
                                 },
                                 "", size, mode});
    }
    static std::string NameOf(PooledObject* item) { return item ? item->GetGameObject().Name() : "(none)"; }

    HeadlessRunner runner;
    GameObject* root = nullptr;
    ObjectPoolManager* manager = nullptr;
    GameObject* lender = nullptr;
    int made = 0;
};

TEST_F(ObjectPoolTest, ParkedItemsWaitAtScaleZeroAndComeOutAtScaleOne) {
    ObjectPool* pool = AddPool("Ring", 2, PoolReturnMode::Park);
    EXPECT_EQ(pool->Size(), 2);
    EXPECT_EQ(pool->FreeCount(), 2);
    GameObject* parked =
        pool->GetTransform().Child(0) ? &pool->GetTransform().Child(0)->GetGameObject() : nullptr;
    ASSERT_NE(parked, nullptr);
    // Parking hides an item by scale alone. It stays active, so lending and returning cause no
    // disable callbacks, as the counter checks below confirm.
    EXPECT_TRUE(parked->ActiveSelf());
    EXPECT_EQ(parked->GetTransform().LocalScale(), (Vec3{0, 0, 0}));

    lender->GetTransform().SetPosition({3, 4, 0});
    PooledObject* item = manager->Take("Ring", lender);
    ASSERT_NE(item, nullptr);
    Transform& t = item->GetGameObject().GetTransform();
    EXPECT_EQ(t.Parent(), &lender->GetTransform());
    EXPECT_EQ(t.LocalPosition(), (Vec3{}));
    EXPECT_EQ(t.LocalScale(), (Vec3{1, 1, 1}));
    // The item sits at the lender's origin, so its world position is the lender's own.
    EXPECT_EQ(t.Position(), (Vec3{3, 4, 0}));
    EXPECT_EQ(pool->FreeCount(), 1);
    EXPECT_FALSE(item->InPool());
    EXPECT_EQ(item->GetGameObject().GetComponent<EnableCounter>()->disables, 0);

    item->ReturnToPool();
    EXPECT_TRUE(item->InPool());
    EXPECT_EQ(t.Parent(), &pool->GetTransform());
    EXPECT_EQ(t.LocalScale(), (Vec3{0, 0, 0}));
    EXPECT_EQ(pool->FreeCount(), 2);
    EXPECT_EQ(item->GetGameObject().GetComponent<EnableCounter>()->disables, 0);
}

TEST_F(ObjectPoolTest, AnEmptyPoolGrowsByOneItemPerTake) {
    ObjectPool* pool = AddPool("Ring", 2, PoolReturnMode::Park);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(pool->Take(lender), nullptr);
    // Size counts lent items as well as free ones. The third take finds nothing free and creates
    // exactly one more.
    EXPECT_EQ(pool->Size(), 3);
    EXPECT_EQ(pool->FreeCount(), 0);
    EXPECT_EQ(made, 3);
}

TEST_F(ObjectPoolTest, ReturnedItemsAreLentAgainInTheOrderTheyCameBack) {
    ObjectPool* pool = AddPool("Ring", 3, PoolReturnMode::Park);
    PooledObject* a = pool->Take(lender);
    PooledObject* b = pool->Take(lender);
    // Item2 was never lent and is still at the front of the queue. Item1 and then Item0 join
    // behind it, which gives the order expected below.
    b->ReturnToPool();
    a->ReturnToPool();
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i)
        order.push_back(NameOf(pool->Take(lender)));
    EXPECT_EQ(order, (std::vector<std::string>{"Item2", "Item1", "Item0"}));
}

TEST_F(ObjectPoolTest, DeactivatingPoolsSwitchItemsOffWhileFree) {
    ObjectPool* pool = AddPool("Hit", 1, PoolReturnMode::Deactivate);
    PooledObject* item = pool->Take({1, 2, 3}, 2.2f, lender);
    ASSERT_NE(item, nullptr);
    GameObject& go = item->GetGameObject();
    auto* counter = go.GetComponent<EnableCounter>();
    EXPECT_TRUE(go.ActiveSelf());
    // One enable and, further down, a single disable after the return: filling the pool triggers
    // neither callback, so components see only real loans.
    EXPECT_EQ(counter->enables, 1);
    EXPECT_EQ(go.GetTransform().Position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(go.GetTransform().LocalScale(), (Vec3{2.2f, 2.2f, 2.2f}));
    item->ReturnToPool();
    EXPECT_FALSE(go.ActiveSelf());
    EXPECT_EQ(counter->disables, 1);
    // The scale of 2.2 from the loan is reset to 1 on return, not to 0 as with parking, since
    // being inactive already hides the item.
    EXPECT_EQ(go.GetTransform().LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(pool->Take(lender), item);
    EXPECT_EQ(counter->enables, 2);
}

TEST_F(ObjectPoolTest, ItemsReturnThemselvesAfterADelay) {
    ObjectPool* pool = AddPool("MissFX", 1, PoolReturnMode::Deactivate);
    PooledObject* item = pool->Take(lender);
    item->ReturnToPoolAfter(0.5);
    runner.RunFor(0.4);
    EXPECT_FALSE(item->InPool());
    // Now 0.6 seconds have passed in total, beyond the delay of 0.5.
    runner.RunFor(0.2);
    EXPECT_TRUE(item->InPool());
    // Taken again before an earlier delay ran out: the new lending is not cut short.
    PooledObject* again = pool->Take(lender);
    again->ReturnToPoolAfter(0.5);
    runner.RunFor(0.2);
    again->ReturnToPool();
    // The pool's only item is lent again, so this is the same object as before. The old delay had
    // 0.3 seconds left and would end within the next 0.5 if the return had not cancelled it.
    pool->Take(lender);
    runner.RunFor(0.5);
    EXPECT_FALSE(again->InPool());
}

TEST_F(ObjectPoolTest, WrongAndRepeatedReturnsAreRefused) {
    ObjectPool* rings = AddPool("Ring", 1, PoolReturnMode::Park);
    ObjectPool* hits = AddPool("Hit", 1, PoolReturnMode::Park);
    PooledObject* ring = rings->Take(lender);
    LogCapture log;
    // A refused return changes nothing: the item stays lent, and the other pool does not gain it.
    hits->Return(ring);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "which did not lend it"));
    EXPECT_FALSE(ring->InPool());
    EXPECT_EQ(hits->FreeCount(), 1);
    rings->Return(ring);
    // Queuing the item a second time would let two borrowers hold it at once, so the free count
    // must stay at 1.
    rings->Return(ring);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "twice"));
    EXPECT_EQ(rings->FreeCount(), 1);
}

TEST_F(ObjectPoolTest, UnknownAndDuplicateNames) {
    ObjectPool* first = AddPool("Ring", 0, PoolReturnMode::Park);
    LogCapture log;
    // The existing pool is handed back and the new settings are dropped, so its size stays 0
    // instead of becoming 5.
    EXPECT_EQ(AddPool("Ring", 5, PoolReturnMode::Park), first);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Object pool \"Ring\" exists already"));
    EXPECT_EQ(first->Size(), 0);
    EXPECT_EQ(manager->Take("Nope", lender), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "There is no object pool named \"Nope\""));
}

TEST_F(ObjectPoolTest, ItemsComeFromATemplateByName) {
    TemplateRegistry::Register("test.poolItem", [](GameObject* parent) {
        GameObject* go = GameObject::Create("FromTemplate", parent);
        go->AddComponent<PooledObject>();
        return go;
    });
    ObjectPool* pool = manager->AddPool({"T", {}, "test.poolItem", 2, PoolReturnMode::Park});
    EXPECT_EQ(pool->Size(), 2);
    PooledObject* item = pool->Take(lender);
    ASSERT_NE(item, nullptr);
    // The template already brings a PooledObject, and the pool uses that one instead of adding a
    // second.
    EXPECT_EQ(item->GetGameObject().GetComponents<PooledObject>().size(), 1u);

    LogCapture log;
    // A pool whose items cannot be made is still returned, but it stays empty and its takes give
    // null, so callers must check the result.
    ObjectPool* broken = manager->AddPool({"Broken", {}, "test.noSuchTemplate", 1, PoolReturnMode::Park});
    EXPECT_EQ(broken->Size(), 0);
    EXPECT_EQ(broken->Take(lender), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Object pool \"Broken\" could not create an item"));
}

TEST_F(ObjectPoolTest, DestroyedItemsAndPoolsAreHandled) {
    ObjectPool* pool = AddPool("Ring", 2, PoolReturnMode::Park);
    PooledObject* lent = pool->Take(lender);
    // The raw pointer cannot tell whether the item is still alive; the Ref turns false once it is
    // destroyed.
    Ref<PooledObject> lentRef(lent);
    // A free item destroyed from outside is skipped.
    GameObject::Destroy(&pool->GetTransform().Child(0)->GetGameObject());
    runner.Step();
    EXPECT_EQ(pool->Size(), 1);
    EXPECT_EQ(pool->FreeCount(), 0);
    // Its pool gone, a returning item is destroyed instead.
    GameObject::Destroy(&pool->GetGameObject());
    runner.Step();
    // Being the lender's child, the lent item outlives the pool's object.
    ASSERT_TRUE(lentRef);
    lent->ReturnToPool();
    runner.Step();
    EXPECT_FALSE(lentRef);
    EXPECT_EQ(manager->Find("Ring"), nullptr);
}

}  // namespace

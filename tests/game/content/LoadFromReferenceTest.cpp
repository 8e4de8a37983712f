/*
 * Checks what a component that places a template by key does with the instance and with the load
 * behind it: on success, on failure and when destroyed in mid-load. The fixture registers a
 * template and lists it in the scripted service under a content key. A test makes a placer with a
 * key, steps frames, then looks at the holder's children and at whether the asset is still live.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Templates.h"
#include "game/content/LoadFromReference.h"
#include "tests/game/content/AssetStoreFixture.h"

namespace {

class LoadFromReferenceTest : public AssetStoreFixture {
protected:
    LoadFromReferenceTest() {
        engine::TemplateRegistry::Register("test.reference.card", [](engine::GameObject* parent) {
            auto* card = engine::GameObject::Create("card", parent);
            // Position and scale differ from the holder's, so a placement that lost them or took
            // over the holder's would show.
            card->GetTransform().SetLocalPosition({3, -4, 0});
            card->GetTransform().SetLocalScale({2, 2, 1});
            return card;
        });
        service_->SetTemplate("qorcard.test", "test.reference.card");
    }

    LoadFromReference* MakePlacer(const std::string& reference) {
        // The scope lasts until the return, so the reference is set before the component awakes.
        engine::ConstructionScope scope;
        holder_ = engine::GameObject::Create("holder");
        holder_->GetTransform().SetLocalPosition({100, 50, 0});
        auto* placer = holder_->AddComponent<LoadFromReference>();
        placer->reference = reference;
        return placer;
    }

    engine::GameObject* holder_ = nullptr;
};

TEST_F(LoadFromReferenceTest, PlacesOneInstanceWithTheTemplatesLocalPlacement) {
    auto* placer = MakePlacer("qorcard.test");
    ASSERT_TRUE(runner_.RunUntil([&] { return placer->Instance() != nullptr; }, 10));
    engine::GameObject* card = placer->Instance();
    EXPECT_EQ(card->Parent(), holder_);
    EXPECT_EQ(card->GetTransform().LocalPosition(), (engine::Vec3{3, -4, 0}));
    EXPECT_EQ(card->GetTransform().LocalScale(), (engine::Vec3{2, 2, 1}));
    EXPECT_EQ(holder_->GetTransform().ChildCount(), 1u);
    EXPECT_TRUE(AssetStore::IsLive("qorcard.test"));

    // Further frames would bring out a second load or a second child if the placer did its work
    // again.
    runner_.Steps(3);
    EXPECT_EQ(holder_->GetTransform().ChildCount(), 1u);
    EXPECT_EQ(service_->Count(Kind::Load, "qorcard.test"), 1);

    // Destroying the component lets the template go; the instance stays.
    engine::GameObject::Destroy(placer);
    runner_.Step();
    EXPECT_FALSE(AssetStore::IsLive("qorcard.test"));
    EXPECT_TRUE(LoadsOf("qorcard.test").at(0)->IsReleased());
    EXPECT_EQ(holder_->GetTransform().ChildCount(), 1u);
}

TEST_F(LoadFromReferenceTest, ATemplateThatFailsToLoadPlacesNothingAndHoldsNothing) {
    service_->SetFailure("qorcard.broken", "content \"qorcard.broken\" does not match its hash");
    // The first key is listed with a failure and the second is not set up here; both must end the
    // same way.
    for (const char* reference : {"qorcard.broken", "qorcard.unlisted"}) {
        auto* placer = MakePlacer(reference);
        // Waiting for the request first keeps the null check below from passing before a load was
        // asked for.
        ASSERT_TRUE(runner_.RunUntil([&] { return service_->Count(Kind::Load, reference) == 1; }, 5));
        ASSERT_TRUE(runner_.RunUntil([&] { return placer->AssetRef() == nullptr; }, 10)) << reference;
        runner_.Steps(2);
        EXPECT_EQ(placer->Instance(), nullptr) << reference;
        EXPECT_EQ(holder_->GetTransform().ChildCount(), 0u) << reference;
        EXPECT_FALSE(AssetStore::IsLive(reference)) << reference;
    }
}

TEST_F(LoadFromReferenceTest, DestroyedWhileLoadingItPlacesNothingAndDropsTheLoad) {
    // Held loads stay pending until Finish, so the destruction falls in the middle of one.
    service_->SetHold(Kind::Load, true);
    auto* placer = MakePlacer("qorcard.test");
    runner_.Steps(2);
    ASSERT_EQ(service_->Count(Kind::Load, "qorcard.test"), 1);
    engine::GameObject::Destroy(placer);
    runner_.Step();
    EXPECT_FALSE(AssetStore::IsLive("qorcard.test"));

    // The load completes after its owner is gone; the result must be released and must not become
    // a child.
    service_->Finish(Kind::Load, "qorcard.test");
    runner_.Steps(3);
    EXPECT_TRUE(LoadsOf("qorcard.test").at(0)->IsReleased());
    EXPECT_EQ(holder_->GetTransform().ChildCount(), 0u);
}

}  // namespace

/*
 * Exercises a component that loads a sprite by key and shows it on the UI image or sprite renderer
 * of its own object. Loads go through shared, reference-counted handles, and the fixture's service
 * counts them and can hold them back, so a test decides when and in what order they complete.
 * Setting a key only starts the work; the runner has to step before a sprite appears. The tests
 * therefore watch three things together: the sprite shown, the key reported by Code, and whether
 * the handle is still alive.
 */
#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "tests/game/content/ImageLoaderFixture.h"

namespace {

class AddressableImageLoaderTest : public ImageLoaderFixture {};

// The key is reported as soon as the loader exists, while the sprite is still null, because
// loading takes at least a step. One load and one reference are the baseline that the later tests
// build on.
TEST_F(AddressableImageLoaderTest, TheSceneKeyLoadsWhenTheLoaderIsFirstEnabled) {
    auto* loader = MakeLoader(kA);
    EXPECT_EQ(loader->Code(), kA);
    EXPECT_EQ(loader->Initialized(), AddressableImageLoader::Binding::Image);
    EXPECT_EQ(loader->Sprite(), nullptr);

    ASSERT_TRUE(ShowsWithin(loader, spriteA_));
    EXPECT_EQ(ImageOf(loader)->GetSprite(), spriteA_);
    EXPECT_TRUE(loader->ImageEnabled());
    EXPECT_EQ(service_->Count(Kind::Load, kA), 1);
    EXPECT_EQ(loader->AssetRef()->RefCount(), 1);

    loader->SetAlpha(0.5f);
    EXPECT_EQ(ImageOf(loader)->GetColor(), (engine::Color{1, 0.5f, 0.25f, 0.5f}));
}

// The key is repeated once while its load is pending and once after the sprite is shown. Neither
// may take another reference: disabling gives back one, so a count of 2 would leave the asset
// loaded.
TEST_F(AddressableImageLoaderTest, SettingTheSameKeyAgainStartsNoSecondLoad) {
    service_->SetHold(Kind::Load, true);
    auto* loader = MakeLoader();
    loader->SetCode(kA);
    runner_.Step();
    loader->SetCode(kA);
    service_->Finish(Kind::Load, kA);
    ASSERT_TRUE(ShowsWithin(loader, spriteA_));
    loader->SetCode(kA);
    runner_.Steps(2);

    EXPECT_EQ(service_->Count(Kind::Load, kA), 1);
    EXPECT_EQ(loader->AssetRef()->RefCount(), 1);
    EXPECT_EQ(loader->Sprite(), spriteA_);
}

// Clearing hides the sprite at once but keeps the reference, so the asset stays live until the
// loader is disabled. Changing to another key behaves differently and lets go of the old handle.
TEST_F(AddressableImageLoaderTest, AnEmptyKeyClearsAtOnceAndTheHandleWaitsForTheDisabling) {
    auto* loader = MakeLoader(kA);
    ASSERT_TRUE(ShowsWithin(loader, spriteA_));

    loader->SetCode("");
    EXPECT_EQ(loader->Sprite(), nullptr);
    EXPECT_EQ(loader->Code(), "");
    EXPECT_TRUE(AssetStore::IsLive(kA));

    loader->SetEnabled(false);
    EXPECT_FALSE(AssetStore::IsLive(kA));
    EXPECT_TRUE(LoadReleased(kA));
    EXPECT_EQ(loader->AssetRef(), nullptr);
}

// Disabling also forgets the key, so enabling again has nothing to load and the initial key is not
// applied a second time. The handle is gone by then, which is why setting the same key afterwards
// costs a second load.
TEST_F(AddressableImageLoaderTest, DisablingReleasesAndReenablingShowsNothingUntilAKeyIsSet) {
    auto* loader = MakeLoader(kA);
    ASSERT_TRUE(ShowsWithin(loader, spriteA_));

    loader->SetEnabled(false);
    EXPECT_EQ(loader->Sprite(), nullptr);
    EXPECT_EQ(loader->Code(), "");
    EXPECT_TRUE(LoadReleased(kA));

    loader->SetEnabled(true);
    runner_.Steps(3);
    EXPECT_EQ(loader->Sprite(), nullptr);
    EXPECT_EQ(service_->Count(Kind::Load, kA), 1);

    loader->SetCode(kA);
    ASSERT_TRUE(ShowsWithin(loader, spriteA_));
    EXPECT_EQ(service_->Count(Kind::Load, kA), 2);
}

// Both loaders hold the same handle: one load, two references. Disabling the first leaves one, so
// the second keeps its sprite; moving the second to another key drops the last and releases the
// asset.
TEST_F(AddressableImageLoaderTest, TwoLoadersOfOneKeyShareOneHandleUntilBothLetGo) {
    auto* first = MakeLoader(kA);
    auto* second = MakeLoader(kA);
    ASSERT_TRUE(ShowsWithin(second, spriteA_));
    EXPECT_EQ(first->Sprite(), spriteA_);
    EXPECT_EQ(first->AssetRef(), second->AssetRef());
    EXPECT_EQ(first->AssetRef()->RefCount(), 2);
    EXPECT_EQ(service_->Count(Kind::Load, kA), 1);

    first->SetEnabled(false);
    EXPECT_TRUE(AssetStore::IsLive(kA));
    EXPECT_FALSE(LoadReleased(kA));
    EXPECT_EQ(second->Sprite(), spriteA_);

    second->SetCode(kB);
    ASSERT_TRUE(ShowsWithin(second, spriteB_));
    EXPECT_FALSE(AssetStore::IsLive(kA));
    EXPECT_TRUE(LoadReleased(kA));
}

// shownAtTheEnd drives three checks at once: whether the image is enabled, whether it has a
// sprite, and whether Code still reports the key.
struct DisappearCase {
    const char* name;
    const char* key;
    bool shownAtTheEnd;
};

class DisappearBeforeLoaded : public AddressableImageLoaderTest,
                              public testing::WithParamInterface<DisappearCase> {};

TEST_P(DisappearBeforeLoaded, TheTargetStaysHiddenUntilItsSpriteIsShown) {
    const DisappearCase& c = GetParam();
    auto* loader = MakeLoader({}, true);
    EXPECT_FALSE(ImageOf(loader)->Enabled());

    // Holding the load keeps it pending over several steps, so the test can see that setting a key
    // alone does not reveal the image.
    service_->SetHold(Kind::Load, true);
    loader->SetCode(c.key);
    runner_.Steps(3);
    EXPECT_FALSE(ImageOf(loader)->Enabled());
    service_->Finish(Kind::Load, c.key);
    // Waits for the handle rather than for the sprite, because a failed load is done too but has
    // no sprite to wait for. The two steps after it give the loader time to react.
    ASSERT_TRUE(runner_.RunUntil([&] { return loader->AssetRef()->IsDone(); }, 10));
    runner_.Steps(2);

    EXPECT_EQ(ImageOf(loader)->Enabled(), c.shownAtTheEnd);
    EXPECT_EQ(loader->Sprite() != nullptr, c.shownAtTheEnd);
    EXPECT_EQ(loader->Code(), c.shownAtTheEnd ? c.key : "");
}

INSTANTIATE_TEST_SUITE_P(Keys, DisappearBeforeLoaded,
                         testing::Values(DisappearCase{"Loaded", "illustration.a", true},
                                         DisappearCase{"Failed", "illustration.broken", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Who runs the older load: the loader itself (set through Code), or another component waiting on
// LoadImage, whose routine setting Code cannot stop.
enum class OlderLoad { SetThroughCode, RunByAnotherComponent };

class ANewerKey : public AddressableImageLoaderTest, public testing::WithParamInterface<OlderLoad> {};

// A is requested first, B is requested and finishes first, then A completes. The late result must
// not replace B's sprite or key, and its load has to be released instead of being left in memory.
TEST_P(ANewerKey, WinsOverAnOlderLoadThatCompletesLater) {
    service_->SetHold(Kind::Load, true);
    auto* loader = MakeLoader();
    bool olderRoutineEnded = false;
    if (GetParam() == OlderLoad::SetThroughCode) {
        loader->SetCode(kA);
    } else {
        // Passes the pointers as parameters instead of capturing them. Parameters are copied into
        // the coroutine, whereas captures live in the lambda object, which is gone at the end of
        // this block while the routine is still waiting.
        auto waitForImage = [](AddressableImageLoader* l, bool* ended) -> engine::Task {
            co_await l->LoadImage(kA);
            *ended = true;
        };
        host_->StartTask(waitForImage(loader, &olderRoutineEnded));
    }
    runner_.Steps(2);
    // Taken before the new key is set, because afterwards the loader refers to B's handle and the
    // older one could not be checked.
    auto older = loader->AssetRef();

    loader->SetCode(kB);
    service_->Finish(Kind::Load, kB);
    ASSERT_TRUE(ShowsWithin(loader, spriteB_));
    // The older handle is given up as soon as it is replaced, although its load is still being
    // held back.
    EXPECT_TRUE(older->IsReleased());

    service_->Finish(Kind::Load, kA);
    runner_.Steps(5);
    EXPECT_EQ(loader->Sprite(), spriteB_);
    EXPECT_EQ(loader->Code(), kB);
    EXPECT_TRUE(LoadReleased(kA));
    EXPECT_FALSE(AssetStore::IsLive(kA));
    EXPECT_EQ(older->Obj(), nullptr);
    // A component waiting on the replaced load must be resumed as well, not left waiting for good.
    if (GetParam() == OlderLoad::RunByAnotherComponent) {
        EXPECT_TRUE(olderRoutineEnded);
    }
}

INSTANTIATE_TEST_SUITE_P(Loads, ANewerKey,
                         testing::Values(OlderLoad::SetThroughCode, OlderLoad::RunByAnotherComponent),
                         [](const auto& info) {
                             return info.param == OlderLoad::SetThroughCode
                                        ? std::string("SetThroughCode")
                                        : std::string("RunByAnotherComponent");
                         });

// An empty key also counts as a newer choice: the load is run by another component, so clearing
// cannot stop it, and its result has to be dropped when it arrives.
TEST_F(AddressableImageLoaderTest, AnEmptyKeySetWhileALoadWaitsKeepsTheTargetEmpty) {
    service_->SetHold(Kind::Load, true);
    auto* loader = MakeLoader();
    auto waitForImage = [](AddressableImageLoader* l) -> engine::Task { co_await l->LoadImage(kA); };
    host_->StartTask(waitForImage(loader));
    runner_.Step();

    loader->SetCode("");
    service_->Finish(Kind::Load, kA);
    runner_.Steps(4);
    EXPECT_EQ(loader->Sprite(), nullptr);
    EXPECT_EQ(loader->Code(), "");
}

// A failure empties Code but keeps the failed handle, so setting the same key again is answered
// from that handle and the count stays at 1. Disabling gives the handle up, and the next attempt
// really loads again, which makes 2.
TEST_F(AddressableImageLoaderTest, AFailedKeyShowsNothingAndIsNotLoadedAgainWhileItsHandleIsHeld) {
    auto* loader = MakeLoader(kBroken);
    ASSERT_TRUE(runner_.RunUntil([&] { return loader->Code().empty(); }, 10));
    EXPECT_EQ(loader->Sprite(), nullptr);
    ASSERT_NE(loader->AssetRef(), nullptr);
    EXPECT_TRUE(loader->AssetRef()->IsFailed());

    loader->SetCode(kBroken);
    EXPECT_EQ(loader->Code(), "");
    EXPECT_EQ(service_->Count(Kind::Load, kBroken), 1);

    // Drops the warnings logged so far, so the check below sees only those caused by disabling and
    // enabling.
    log_.Clear();
    loader->SetEnabled(false);
    loader->SetEnabled(true);
    EXPECT_TRUE(log_.Messages(engine::LogLevel::Warning).empty());
    loader->SetCode(kBroken);
    runner_.Steps(3);
    EXPECT_EQ(service_->Count(Kind::Load, kBroken), 2);
    EXPECT_EQ(loader->Code(), "");
}

// The flag is computed right after the wait ends, so it turns true only if the sprite is already
// set and the image enabled at that moment. Resuming too early would leave it false and the run
// would hit its limit.
TEST_F(AddressableImageLoaderTest, AnotherComponentWaitsOnLoadImageUntilTheImageIsShown) {
    auto* loader = MakeLoader();
    bool shownWhenDone = false;
    auto show = [](AddressableImageLoader* l, engine::SpritePtr expected, bool* shown) -> engine::Task {
        co_await l->LoadImage(kB);
        *shown = l->Sprite() == expected && l->ImageEnabled();
    };
    host_->StartTask(show(loader, spriteB_, &shownWhenDone));
    ASSERT_TRUE(runner_.RunUntil([&] { return shownWhenDone; }, 10));
}

TEST_F(AddressableImageLoaderTest, WithoutAUiImageTheSpriteRendererShowsTheKey) {
    engine::SpriteRenderer* renderer = nullptr;
    AddressableImageLoader* loader = nullptr;
    {
        // The last test shows that, with no scope open, a loader is set up during AddComponent
        // itself. Here the renderer and the initial key have to be in place first, so the object
        // is built inside a scope that closes before the first step.
        engine::ConstructionScope scope;
        auto* go = engine::GameObject::Create("card");
        renderer = go->AddComponent<engine::SpriteRenderer>();
        renderer->SetColor({0.2f, 0.4f, 0.6f, 1});
        loader = go->AddComponent<AddressableImageLoader>();
        loader->SetInitialCode(kB);
    }

    ASSERT_TRUE(ShowsWithin(loader, spriteB_));
    EXPECT_EQ(loader->Initialized(), AddressableImageLoader::Binding::SpriteRenderer);
    EXPECT_EQ(renderer->GetSprite(), spriteB_);
    // Alpha replaces only the fourth value; red, green and blue keep what was set above.
    loader->SetAlpha(0.25f);
    EXPECT_EQ(renderer->GetColor(), (engine::Color{0.2f, 0.4f, 0.6f, 0.25f}));
}

// The loader stays on the object until the next step, so its methods must cope with having no
// target: SetAlpha does nothing harmful and Sprite returns null. After the step the pointer may no
// longer be used, hence the final lookup through the object.
TEST_F(AddressableImageLoaderTest, WithNeitherTargetTheLoaderWarnsAndRemovesItself) {
    auto* go = engine::GameObject::Create("empty");
    auto* loader = go->AddComponent<AddressableImageLoader>();
    EXPECT_EQ(WarningCount("Con not find any Image component."), 1);
    EXPECT_EQ(loader->Initialized(), AddressableImageLoader::Binding::Unbound);
    loader->SetAlpha(0.5f);
    EXPECT_EQ(loader->Sprite(), nullptr);
    runner_.Step();
    EXPECT_EQ(go->GetComponent<AddressableImageLoader>(), nullptr);
}

}  // namespace

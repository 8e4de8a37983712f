/*
 * Pins down the basic contract of the asset store: sharing by key, explicit reference counts, the
 * saved loading lock, failures and type checks. Get returns one shared handle per live key and
 * starts its load, and a frame step delivers the result from the scripted service. The lock is
 * saved while a load runs and removed when it ends, so a lock found at the next Get means an
 * earlier load was cut off and its cache must be cleared first. Content is freed by calls to
 * Release, not by dropping the shared pointer. A failed handle leaves the store by itself, so the
 * next Get starts afresh.
 */
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "tests/game/content/AssetStoreFixture.h"

using engine::content::TextAsset;

namespace {

class AssetStoreTest : public AssetStoreFixture {};

TEST_F(AssetStoreTest, HoldersOfOneKeyShareOneLoadAndTheLockLastsWhileItRuns) {
    service_->SetText("chart.a", "{}");
    service_->SetHold(Kind::Load, true);
    auto first = AssetStore::Get<TextAsset>("chart.a");
    auto second = AssetStore::Get<TextAsset>("chart.a");
    EXPECT_EQ(first, second);
    // Both names refer to the same handle, and each Get adds one to its count, so two releases are
    // due.
    EXPECT_EQ(first->RefCount(), 2);
    EXPECT_EQ(service_->Count(Kind::Load, "chart.a"), 1);
    EXPECT_TRUE(LockSet("chart.a"));

    service_->SetProgress(Kind::Load, "chart.a", 0.25f);
    EXPECT_FLOAT_EQ(first->LoadProgress(), 0.25f);
    service_->Finish(Kind::Load, "chart.a");
    runner_.Step();
    ASSERT_TRUE(first->IsDone());
    ASSERT_TRUE(first->Obj());
    EXPECT_EQ(second->Obj()->text, "{}");
    EXPECT_FLOAT_EQ(first->LoadProgress(), 1.0f);
    // The lock entry is deleted and not just set to false, so finished keys do not pile up in the
    // save store.
    EXPECT_FALSE(LockPresent("chart.a"));
}

TEST_F(AssetStoreTest, TheLastReleaseFreesTheContentAndExtraReleasesWarnEachTime) {
    service_->SetText("chart.a", "text");
    auto first = AssetStore::Get<TextAsset>("chart.a");
    auto second = AssetStore::Get<TextAsset>("chart.a");
    runner_.Step();
    auto load = LoadsOf("chart.a").at(0);

    first->Release();
    EXPECT_TRUE(AssetStore::IsLive("chart.a"));
    // One of two references is left, so the content stays usable through either pointer.
    EXPECT_FALSE(load->IsReleased());
    ASSERT_TRUE(second->Obj());

    second->Release();
    EXPECT_FALSE(AssetStore::IsLive("chart.a"));
    EXPECT_TRUE(load->IsReleased());
    // The pointer still reaches the handle after the last release, but the handle no longer gives
    // out any content.
    EXPECT_EQ(second->Obj(), nullptr);
    EXPECT_EQ(WarningCount("Resource `chart.a` is already released."), 0);

    second->Release();
    second->Release();
    EXPECT_EQ(WarningCount("Resource `chart.a` is already released."), 2);

    auto again = AssetStore::Get<TextAsset>("chart.a");
    // The old handle is still held by this test, so a new one cannot share its address and the
    // comparison is reliable.
    EXPECT_NE(again, first);
    EXPECT_EQ(service_->Count(Kind::Load, "chart.a"), 2);
}

TEST_F(AssetStoreTest, ReleaseAllGivesBackEveryReference) {
    service_->SetText("chart.a", "text");
    auto handle = AssetStore::Get<TextAsset>("chart.a");
    // The returned pointer is dropped at once, yet its reference still counts, because only
    // Release lowers the count.
    AssetStore::Get<TextAsset>("chart.a");
    runner_.Step();
    handle->ReleaseAll();
    EXPECT_EQ(handle->RefCount(), 0);
    EXPECT_FALSE(AssetStore::IsLive("chart.a"));
    EXPECT_TRUE(LoadsOf("chart.a").at(0)->IsReleased());
    // Unlike an extra Release, a repeated ReleaseAll stays silent.
    handle->ReleaseAll();
    EXPECT_EQ(WarningCount("Resource `chart.a` is already released."), 0);
}

TEST_F(AssetStoreTest, ALockLeftByACutOffLoadClearsTheCacheBeforeLoading) {
    service_->SetText("song.a", "bank");
    SaveManagement::SaveBool(LockKey("song.a"), true);
    service_->SetHold(Kind::ClearCache, true);

    auto handle = AssetStore::Get<TextAsset>("song.a");
    // However many frames pass, the load must wait for the clearing, or it could read the broken
    // files.
    runner_.Steps(3);
    EXPECT_EQ(service_->Count(Kind::ClearCache, "song.a"), 1);
    EXPECT_EQ(service_->Count(Kind::Load, "song.a"), 0);
    EXPECT_FLOAT_EQ(handle->LoadProgress(), 0.0f);
    EXPECT_TRUE(LockSet("song.a"));

    service_->Finish(Kind::ClearCache, "song.a");
    // The frame that ends the clearing also starts the load, and the next frame delivers it. The
    // lock stays set across both, so a kill in between is noticed too.
    runner_.Step();
    EXPECT_EQ(service_->Count(Kind::Load, "song.a"), 1);
    EXPECT_TRUE(LockSet("song.a"));
    runner_.Step();
    ASSERT_TRUE(handle->Obj());
    EXPECT_FALSE(LockPresent("song.a"));
}

TEST_F(AssetStoreTest, AFailedLoadEndsEveryWaitAndLeavesTheStoreWithItsCacheCleared) {
    service_->SetFailure("illustration.x", "content \"illustration.x\" does not match its hash");
    auto first = AssetStore::Get<TextAsset>("illustration.x");
    auto second = AssetStore::Get<TextAsset>("illustration.x");
    int ended = 0;
    // The task uses the lambda's captured reference after it is suspended, so the lambda is kept
    // in a named variable that outlives both tasks; the handle is passed by value.
    auto wait = [&](TextRef handle) -> engine::Task {
        co_await handle->WaitForPrepare();
        ++ended;
    };
    host_->StartTask(wait(first));
    host_->StartTask(wait(second));

    ASSERT_TRUE(runner_.RunUntil([&] { return ended == 2; }, 10));
    EXPECT_TRUE(first->IsFailed());
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(first->Obj(), nullptr);
    // Progress falls back to 0 on failure, so a full bar cannot be taken for a loaded asset.
    EXPECT_FLOAT_EQ(first->LoadProgress(), 0.0f);
    EXPECT_FALSE(AssetStore::IsLive("illustration.x"));
    EXPECT_FALSE(LockPresent("illustration.x"));
    EXPECT_EQ(service_->Count(Kind::ClearCache, "illustration.x"), 1);

    // Empties the log so that the check below sees only what the releases write. Holders of a
    // failed handle may release it, even once too often, without a warning.
    log_.Clear();
    first->Release();
    second->Release();
    first->Release();
    EXPECT_TRUE(log_.Messages(engine::LogLevel::Warning).empty());

    service_->SetText("illustration.x", "fixed");
    auto retry = AssetStore::Get<TextAsset>("illustration.x");
    runner_.Step();
    EXPECT_NE(retry, first);
    ASSERT_TRUE(retry->Obj());
}

TEST_F(AssetStoreTest, AKeyHeldAsAnotherTypeRaisesTheInvalidTypeError) {
    service_->SetText("event.list", "[1]");
    auto text = AssetStore::Get<TextAsset>("event.list");
    try {
        AssetStore::Get<NumberList>("event.list");
        FAIL() << "no error raised";
    } catch (const std::logic_error& error) {
        // Catching the base class first shows that the error is also a std::logic_error, so
        // callers that know only that type still handle it.
        EXPECT_NE(dynamic_cast<const InvalidAssetTypeError*>(&error), nullptr);
        EXPECT_STREQ(error.what(), "Asset `event.list` is not type of `NumberList`.");
    }
    // The refused Get must not leave a reference behind, or the key could not be freed by its one
    // real holder.
    EXPECT_EQ(text->RefCount(), 1);
}

TEST_F(AssetStoreTest, DataAssetsAreParsedAndABrokenDocumentFails) {
    service_->SetData("list.good", "[3, 1, 2]");
    // This is valid JSON but an object, so it loads and is then turned down by
    // NumberList::FromJson.
    service_->SetData("list.bad", "{\"not\": \"a list\"}");
    auto good = AssetStore::Get<NumberList>("list.good");
    auto bad = AssetStore::Get<NumberList>("list.bad");
    runner_.Step();
    ASSERT_TRUE(good->Obj());
    EXPECT_EQ(good->Obj()->numbers, (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(bad->IsFailed());
    // A parsing failure is treated like a failed load: the operation is released and the key's
    // cache is cleared.
    EXPECT_TRUE(LoadsOf("list.bad").at(0)->IsReleased());
    EXPECT_EQ(service_->Count(Kind::ClearCache, "list.bad"), 1);
}

TEST_F(AssetStoreTest, ReleaseAndGetNewKeepsTheSameKeyAndSwapsOtherwise) {
    service_->SetText("a", "A");
    service_->SetText("b", "B");
    TextRef held;
    // The same variable serves as the old handle and as the place for the new one, and it may be
    // null at first. The result is true when a different handle was taken.
    EXPECT_TRUE(AssetStore::ReleaseAndGetNew(held, "a", held));
    ASSERT_TRUE(held);
    runner_.Step();
    auto first = held;

    EXPECT_FALSE(AssetStore::ReleaseAndGetNew(held, "a", held));
    EXPECT_EQ(held, first);
    // Asking for the key already held adds no reference, so one release is still enough.
    EXPECT_EQ(first->RefCount(), 1);

    EXPECT_TRUE(AssetStore::ReleaseAndGetNew(held, "b", held));
    EXPECT_EQ(held->Key(), "b");
    EXPECT_FALSE(AssetStore::IsLive("a"));
    EXPECT_TRUE(first->IsReleased());
}

TEST_F(AssetStoreTest, ASwapThatCannotTakeTheNewHandleKeepsTheOldOne) {
    service_->SetText("a", "A");
    service_->SetData("list", "[1]");
    auto list = AssetStore::Get<NumberList>("list");
    auto held = AssetStore::Get<TextAsset>("a");
    runner_.Step();
    // The new handle has to be taken before the old one is released. In the opposite order this
    // exception would leave the caller with nothing.
    EXPECT_THROW(AssetStore::ReleaseAndGetNew(held, "list", held), InvalidAssetTypeError);
    EXPECT_TRUE(AssetStore::IsLive("a"));
    EXPECT_EQ(held->RefCount(), 1);
    ASSERT_TRUE(held->Obj());
}

TEST_F(AssetStoreTest, EngineAssetTypesAreHeldAsTheyLoad) {
    auto sprite = engine::Sprite::Create(std::make_shared<engine::Texture>(engine::Image(4, 4)));
    service_->SetAsset<engine::Sprite>("illustration.a", sprite);
    service_->SetTemplate("qorcard.plain", "Card");
    auto picture = AssetStore::Get<engine::Sprite>("illustration.a");
    auto card = AssetStore::Get<engine::content::ObjectTemplate>("qorcard.plain");
    runner_.Step();
    // The handle gives out the very sprite that the service holds, not a copy of it.
    EXPECT_EQ(picture->Obj(), sprite);
    ASSERT_TRUE(card->Obj());
    EXPECT_EQ(card->Obj()->factoryName, "Card");
    try {
        AssetStore::Get<engine::content::TextAsset>("illustration.a");
        FAIL() << "no error raised";
    } catch (const InvalidAssetTypeError& error) {
        EXPECT_STREQ(error.what(), "Asset `illustration.a` is not type of `TextAsset`.");
    }
}

TEST_F(AssetStoreTest, WithoutAContentServiceAHandleFailsAtOnce) {
    // Only the app's registration is removed; the fixture still owns the service, so its frame
    // hook stays valid.
    runner_.GetApp().Services().Clear();
    auto handle = AssetStore::Get<TextAsset>("a");
    // Failure is already set when Get returns, without a frame step, and neither a live key nor a
    // lock is left behind.
    EXPECT_TRUE(handle->IsFailed());
    EXPECT_FALSE(AssetStore::IsLive("a"));
    EXPECT_FALSE(LockPresent("a"));
}

}  // namespace

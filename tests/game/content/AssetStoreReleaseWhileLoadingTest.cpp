/*
 * Covers handles released before their load or cache clearing has ended, and a second handle of
 * the same key taken in the meantime. Held operations keep the store in that state until a test
 * finishes them by hand and steps a frame to deliver the result. The abandoned handle and the new
 * one each have their own load but share one loading lock for the key, so the outcome of the old
 * load must disturb neither the lock nor the cache the new one depends on.
 */
#include <gtest/gtest.h>

#include "tests/game/content/AssetStoreFixture.h"

using engine::content::TextAsset;

namespace {

// Handles let go before their loads finished, and new handles of the same key taken meanwhile.
class AssetStoreReleaseWhileLoadingTest : public AssetStoreFixture {
protected:
    void SetUp() override {
        service_->SetText("song.a", "bank");
        service_->SetHold(Kind::Load, true);
    }
};

TEST_F(AssetStoreReleaseWhileLoadingTest, AHandleReleasedWhileLoadingIsDroppedWhenItsLoadEnds) {
    auto handle = AssetStore::Get<TextAsset>("song.a");
    handle->Release();
    // A count of -1 marks a handle let go while loading. Releasing it again in that state neither
    // lowers the count nor warns.
    EXPECT_EQ(handle->RefCount(), -1);
    EXPECT_FALSE(AssetStore::IsLive("song.a"));
    handle->Release();
    EXPECT_EQ(handle->RefCount(), -1);
    EXPECT_EQ(WarningCount("Resource `song.a` is already released."), 0);

    // The load cannot be taken back, so it runs to its end; only then is its operation released
    // and the lock removed.
    service_->Finish(Kind::Load);
    runner_.Step();
    EXPECT_TRUE(handle->IsDone());
    EXPECT_FALSE(handle->IsFailed());
    EXPECT_EQ(handle->Obj(), nullptr);
    EXPECT_TRUE(LoadsOf("song.a").at(0)->IsReleased());
    EXPECT_FALSE(LockPresent("song.a"));
    // With the load over, the handle counts as released in the ordinary way, so one more release
    // does warn.
    handle->Release();
    EXPECT_EQ(WarningCount("Resource `song.a` is already released."), 1);
}

TEST_F(AssetStoreReleaseWhileLoadingTest, ReleasingEndsEveryWaitAtOnce) {
    auto handle = AssetStore::Get<TextAsset>("song.a");
    bool ended = false;
    // The lambda captures nothing and takes the handle by value, because the temporary lambda is
    // gone before the task ends and captures would go with it.
    host_->StartTask([](TextRef h, bool& flag) -> engine::Task {
        co_await h->WaitForPrepare();
        flag = true;
    }(handle, ended));
    runner_.Steps(2);
    EXPECT_FALSE(ended);
    handle->Release();
    runner_.Step();
    // The load is still held here, so the wait was ended by the release and not by a result.
    EXPECT_TRUE(ended);
    EXPECT_EQ(handle->Obj(), nullptr);
}

TEST_F(AssetStoreReleaseWhileLoadingTest, ASecondHandleLoadsBesideTheFirstWithoutClearingItsCache) {
    auto first = AssetStore::Get<TextAsset>("song.a");
    first->Release();
    auto second = AssetStore::Get<TextAsset>("song.a");
    EXPECT_NE(first, second);
    EXPECT_EQ(service_->Count(Kind::Load, "song.a"), 2);
    // The second Get finds the lock set, but by a load of this same run that is still going, so it
    // is no sign of a broken download.
    EXPECT_EQ(service_->Count(Kind::ClearCache), 0);

    auto loads = LoadsOf("song.a");
    service_->Finish(loads[0]);
    runner_.Step();
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(loads[0]->IsReleased());
    EXPECT_TRUE(AssetStore::IsLive("song.a"));
    // The end of the old load must leave the lock, because the second load still needs it should
    // the game be killed now.
    EXPECT_TRUE(LockSet("song.a"));
    EXPECT_FALSE(second->IsDone());

    service_->Finish(loads[1]);
    runner_.Step();
    ASSERT_TRUE(second->Obj());
    EXPECT_FALSE(LockPresent("song.a"));
    EXPECT_EQ(service_->Count(Kind::ClearCache), 0);
}

TEST_F(AssetStoreReleaseWhileLoadingTest, AnOldLoadFailingBesideANewOneLeavesTheCacheAlone) {
    auto first = AssetStore::Get<TextAsset>("song.a");
    first->Release();
    auto second = AssetStore::Get<TextAsset>("song.a");
    auto loads = LoadsOf("song.a");
    service_->Finish(loads[0], "download cut off");
    runner_.Step();
    EXPECT_TRUE(first->IsFailed());
    // A failed load normally clears the key's cache; here that would pull the files from under the
    // second load.
    EXPECT_EQ(service_->Count(Kind::ClearCache), 0);
    EXPECT_TRUE(LockSet("song.a"));

    service_->Finish(loads[1]);
    runner_.Step();
    ASSERT_TRUE(second->Obj());
    EXPECT_FALSE(LockPresent("song.a"));
}

class AssetStoreReleaseWhileClearingTest : public AssetStoreReleaseWhileLoadingTest {
protected:
    void SetUp() override {
        AssetStoreReleaseWhileLoadingTest::SetUp();
        // Undoes the hold of the base class, so that only the clearing is held and a load would go
        // straight through.
        service_->SetHold(Kind::Load, false);
        service_->SetHold(Kind::ClearCache, true);
        // A lock saved beforehand looks like one left by a load cut off in an earlier run, so the
        // first Get starts with a clearing.
        SaveManagement::SaveBool(LockKey("song.a"), true);
    }
};

TEST_F(AssetStoreReleaseWhileClearingTest, AHandleLetGoWhileClearingLoadsNothing) {
    auto handle = AssetStore::Get<TextAsset>("song.a");
    handle->Release();
    service_->Finish(Kind::ClearCache);
    runner_.Steps(2);
    EXPECT_TRUE(handle->IsDone());
    EXPECT_FALSE(handle->IsFailed());
    // The handle was given up before the clearing ended, so no load follows, yet the handle still
    // becomes done and the lock is removed.
    EXPECT_EQ(service_->Count(Kind::Load), 0);
    EXPECT_FALSE(LockPresent("song.a"));
}

TEST_F(AssetStoreReleaseWhileClearingTest, ASecondHandleWaitsForTheRunningClearingInsteadOfStartingOne) {
    auto first = AssetStore::Get<TextAsset>("song.a");
    first->Release();
    auto second = AssetStore::Get<TextAsset>("song.a");
    runner_.Steps(2);
    // Two clearings of one key could let the later one wipe what a load had just fetched, so the
    // second handle joins the running one.
    EXPECT_EQ(service_->Count(Kind::ClearCache), 1);
    EXPECT_EQ(service_->Count(Kind::Load), 0);
    EXPECT_FLOAT_EQ(second->LoadProgress(), 0.0f);

    service_->Finish(Kind::ClearCache);
    runner_.Steps(2);
    // Only the handle still wanted loads once the clearing is over; the released one adds no load
    // of its own.
    EXPECT_EQ(service_->Count(Kind::Load), 1);
    ASSERT_TRUE(second->Obj());
    EXPECT_FALSE(LockPresent("song.a"));
}

}  // namespace

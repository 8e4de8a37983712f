/*
 * Runs the save store over a SQLite file and checks that saved entries are still there after a
 * reopen and after the writing process is killed. Both tests open the same file in a temporary
 * directory and configure the static save store with it. In the kill test a child process reports
 * each finished save through a pipe, and the parent then looks up every reported entry.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/core/Statics.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "game/frame/SaveManagement.h"
#include "tests/game/frame/SaveStoreFixture.h"
#include "tests/support/TempDir.h"

namespace {

using test_support::TempDir;

class SaveStorePersistenceTest : public testing::Test {
protected:
    void TearDown() override { engine::StaticReset::ResetAll(); }

    // The caller owns the store and must keep it alive while saving or loading. Failures use
    // EXPECT because ASSERT cannot return from a function with a result, so callers check for
    // null.
    std::unique_ptr<engine::SqlitePreferenceStore> OpenStore() {
        auto store = engine::SqlitePreferenceStore::Open(dir_ / "prefs.db");
        EXPECT_NE(store, nullptr);
        if (store) {
            EXPECT_TRUE(SaveManagement::Configure(*store, kTestKeyText, kTestIvText));
        }
        return store;
    }

    TempDir dir_;
};

TEST_F(SaveStorePersistenceTest, EntriesSurviveClosingAndReopening) {
    {
        auto store = OpenStore();
        ASSERT_NE(store, nullptr);
        SaveManagement::SaveInt("int", -7);
        SaveManagement::SaveString("text", "夜の曲");
        SaveManagement::SaveBool("gone", true);
        SaveManagement::DeleteKey("gone");
        // Drops the configuration before the store closes at the end of this block.
        engine::StaticReset::ResetAll();
    }
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(SaveManagement::LoadInt("int", 0), -7);
    EXPECT_EQ(SaveManagement::LoadString("text", ""), "夜の曲");
    EXPECT_FALSE(SaveManagement::HasKey("gone"));
    // The file holds only enciphered texts.
    EXPECT_TRUE(store->HasKey(SaveManagement::Encrypt("int")));
    // The plain name must not be found, as names are enciphered too.
    EXPECT_FALSE(store->HasKey("int"));
}

// A writer killed at an arbitrary moment loses no entry whose save had returned.
TEST_F(SaveStorePersistenceTest, KilledWriterLosesNoCommittedEntry) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The child opens its own connection, since a SQLite connection must not be carried across
        // a fork. It leaves through _exit to skip the parent's test cleanup.
        auto store = engine::SqlitePreferenceStore::Open(dir_ / "prefs.db");
        if (!store || !SaveManagement::Configure(*store, kTestKeyText, kTestIvText))
            ::_exit(2);
        for (int i = 0; i < 1'000'000; ++i) {
            if (!SaveManagement::SaveInt("entry." + std::to_string(i), i))
                ::_exit(3);
            // The index is sent only after its save has returned, so whatever the parent reads
            // counts as committed.
            if (::write(pipeEnds[1], &i, sizeof i) != sizeof i)
                ::_exit(4);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::vector<int> committed;
    int index = 0;
    while (committed.size() < 300 && ::read(pipeEnds[0], &index, sizeof index) == sizeof index) {
        committed.push_back(index);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed, status " << status;
    // Saves reported just before the kill may still be in the pipe. With both write ends closed,
    // read returns 0 once it is empty.
    while (::read(pipeEnds[0], &index, sizeof index) == sizeof index)
        committed.push_back(index);
    ::close(pipeEnds[0]);
    ASSERT_GE(committed.size(), 300u);

    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    // The default -1 is never an index, so a lost entry cannot pass.
    for (int i : committed)
        ASSERT_EQ(SaveManagement::LoadInt("entry." + std::to_string(i), -1), i);
}

}  // namespace

/*
 * Checks a store that keeps one value in one file, looking both at what it returns and at what it
 * leaves on disk. Counting folder entries after writes, clears and failures shows whether a
 * temporary file was left behind. The failure test also captures the log, to make sure that a
 * failed write is reported without revealing the value.
 */
#include "engine/store/ProtectedFileStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

namespace {

using engine::ProtectedFileStore;
using test_support::TempDir;

// Counts direct entries without descending, and folders count as well as files.
std::size_t FileCount(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST(ProtectedFileStoreTest, WritesReplacesAndClearsOneUserOnlyFile) {
    TempDir dir;
    ProtectedFileStore store(dir / "token");
    EXPECT_FALSE(store.Read().has_value());

    ASSERT_TRUE(store.Write("first-token"));
    // The length of 12 is 6 + 1 + 5, so the embedded zero and the text after it must survive the
    // round trip.
    ASSERT_TRUE(store.Write(std::string("second\0token", 12)));
    EXPECT_EQ(store.Read(), std::string("second\0token", 12));
    struct stat info {};
    ASSERT_EQ(::stat(store.File().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // No temporary file is left beside it.
    EXPECT_EQ(FileCount(dir.Path()), 1u);

    EXPECT_TRUE(store.Write(""));
    // An empty value is still a value; Read returns no value just when there is no file, as after
    // Clear below.
    EXPECT_EQ(store.Read(), "");
    EXPECT_TRUE(store.Clear());
    EXPECT_FALSE(store.Read().has_value());
    EXPECT_TRUE(store.Clear());
    EXPECT_EQ(FileCount(dir.Path()), 0u);
}

TEST(ProtectedFileStoreTest, FailedWriteKeepsNothingHalfDone) {
    engine::LogCapture log;
    // This setting is static and outlives the test, so it is turned on again at the end. The
    // checks in between are EXPECTs, which do not return early and skip that.
    engine::Log::SetEchoToStderr(false);
    TempDir dir;
    EXPECT_FALSE(ProtectedFileStore(dir / "missing" / "token").Write("secret-value"));

    // A folder in the way: the rename fails and the temporary file goes.
    std::filesystem::create_directories(dir / "blocked" / "child");
    ProtectedFileStore blocked(dir / "blocked");
    EXPECT_FALSE(blocked.Write("secret-value"));
    EXPECT_FALSE(blocked.Read().has_value());
    // The one entry is the "blocked" folder itself; its child is not counted.
    EXPECT_EQ(FileCount(dir.Path()), 1u);

    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(entry.message.find("secret-value"), std::string::npos) << entry.message;
    }
    // Guards the loop above, which would pass without checking anything if no failure had been
    // logged.
    EXPECT_FALSE(log.Entries().empty());
    engine::Log::SetEchoToStderr(true);
}

}  // namespace

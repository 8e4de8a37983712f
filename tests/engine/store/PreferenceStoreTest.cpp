/*
 * Checks the behaviour that callers of a preference store depend on, through the interface shared
 * by an in-memory and an SQLite implementation. The parameterized fixture builds a fresh store for
 * each test from a factory, so a rule added there is run against both kinds. The plain tests below
 * it cover what makes sense for a database file: persistence across reopening, file permissions
 * and refusal of unusable paths.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "engine/store/MemoryPreferenceStore.h"
#include "engine/store/SqlitePreferenceStore.h"
#include "tests/support/TempDir.h"

namespace {

using engine::IPreferenceStore;
using test_support::TempDir;

struct StoreKind {
    const char* name;
    // Receives the fixture's temporary folder so that a file-backed store has somewhere to live;
    // the memory factory ignores it.
    std::function<std::unique_ptr<IPreferenceStore>(const TempDir&)> make;
    // GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
    // instead of the raw bytes of the struct.
    friend void PrintTo(const StoreKind& c, std::ostream* os) { *os << c.name; }
};

class PreferenceStoreTest : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        store_ = GetParam().make(dir_);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can
        // dereference store_ without checking it.
        ASSERT_NE(store_, nullptr);
    }
    // Declared before store_ because members are destroyed in reverse order: the store goes while
    // its folder object still exists.
    TempDir dir_;
    std::unique_ptr<IPreferenceStore> store_;
};

TEST_P(PreferenceStoreTest, KeepsOneValuePerName) {
    EXPECT_FALSE(store_->HasKey("a"));
    EXPECT_FALSE(store_->GetString("a").has_value());
    EXPECT_EQ(store_->GetStringOr("a", "fallback"), "fallback");

    EXPECT_TRUE(store_->SetString("a", "first"));
    EXPECT_TRUE(store_->SetString("a", "second"));
    EXPECT_TRUE(store_->SetString("b", ""));
    // Comparing the optional with a string also checks presence, since an empty optional equals no
    // string.
    EXPECT_EQ(store_->GetString("a"), "second");
    // An empty value counts as stored, which keeps it distinct from a name that was not set.
    EXPECT_EQ(store_->GetString("b"), "");
    EXPECT_TRUE(store_->HasKey("b"));

    EXPECT_TRUE(store_->DeleteKey("a"));
    EXPECT_FALSE(store_->HasKey("a"));
    // Deleting an absent name reports success, so the result means that the name is gone, not that
    // something was removed.
    EXPECT_TRUE(store_->DeleteKey("never-set"));
    EXPECT_TRUE(store_->HasKey("b"));
}

TEST_P(PreferenceStoreTest, TakesNamesAndValuesAsData) {
    const std::string tricky = "x'); DROP TABLE preferences; --";
    // The explicit length keeps the bytes after the embedded zero. The text is 14 bytes long, so
    // 15 also takes in the literal's terminator and the value ends in a zero byte too.
    const std::string binaryish("nul\0inside \xE4\xBD\xA0", 15);
    EXPECT_TRUE(store_->SetString(tricky, binaryish));
    EXPECT_TRUE(store_->SetString("%", "percent"));
    EXPECT_EQ(store_->GetString(tricky), binaryish);
    EXPECT_FALSE(store_->HasKey("x"));
    // In an SQL LIKE pattern an underscore matches one character, so a pattern lookup would find
    // the stored name "%" here. Names have to be compared exactly.
    EXPECT_FALSE(store_->HasKey("_"));
    EXPECT_EQ(store_->GetString("%"), "percent");
    store_->Flush();
    EXPECT_EQ(store_->GetString(tricky), binaryish);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PreferenceStoreTest,
    testing::Values(StoreKind{"Memory",
                              [](const TempDir&) -> std::unique_ptr<IPreferenceStore> {
                                  return std::make_unique<engine::MemoryPreferenceStore>();
                              }},
                    StoreKind{"Sqlite",
                              [](const TempDir& dir) -> std::unique_ptr<IPreferenceStore> {
                                  return engine::SqlitePreferenceStore::Open(dir / "p.db");
                              }}),
    [](const testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

TEST(SqlitePreferenceStoreTest, ValuesSurviveClosingAndReopening) {
    TempDir dir;
    {
        auto store = engine::SqlitePreferenceStore::Open(dir / "prefs.db");
        ASSERT_NE(store, nullptr);
        // The inner scope destroys the first store before the second one opens the same path, so
        // the values below must come from the file and not from memory shared with a live store.
        store->SetString("kept", "value");
        store->SetString("gone", "value");
        store->DeleteKey("gone");
    }
    auto store = engine::SqlitePreferenceStore::Open(dir / "prefs.db");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetString("kept"), "value");
    EXPECT_FALSE(store->HasKey("gone"));
}

TEST(SqlitePreferenceStoreTest, FilesAreReadableOnlyByTheUser) {
    TempDir dir;
    auto store = engine::SqlitePreferenceStore::Open(dir / "prefs.db");
    ASSERT_NE(store, nullptr);
    // The write comes before the stat calls, and the store stays open during them, because SQLite
    // creates the -wal and -shm files on use and normally removes them when the last connection
    // closes.
    store->SetString("a", "b");
    for (const char* name : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) {
        struct stat info {};
        ASSERT_EQ(::stat((dir / name).c_str(), &info), 0) << name;
        // The mask drops the file type bits and leaves the nine permission bits; 0600 is read and
        // write for the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
}

TEST(SqlitePreferenceStoreTest, RefusesWhatIsNotAStore) {
    TempDir dir;
    std::string error;
    EXPECT_EQ(engine::SqlitePreferenceStore::Open(dir / "missing-folder" / "prefs.db", &error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

    {
        FILE* file = std::fopen((dir / "junk.db").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // A full 4096 bytes without the SQLite header. SQLite reads the header on first access
        // rather than when the handle is opened, so Open has to touch the contents to refuse this
        // file.
        std::string junk(4096, 'j');
        std::fwrite(junk.data(), 1, junk.size(), file);
        std::fclose(file);
    }
    // Without this the message from the first failure would satisfy the last check.
    error.clear();
    EXPECT_EQ(engine::SqlitePreferenceStore::Open(dir / "junk.db", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace

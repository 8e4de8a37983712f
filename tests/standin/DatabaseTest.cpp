/*
 * Checks the SQLite wrapper against real databases: bound values, typed reads, refused misuse,
 * transactions and reopening a file. Most tests use the fixture's in-memory database, which lives
 * and dies with its connection, so each starts from an empty users table. The last test needs a
 * file, because it closes one connection and reads the data through another.
 */
#include "standin/Database.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/support/TempDir.h"

namespace {

using standin::Database;
using standin::DatabaseError;

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A script may hold several statements and end in a comment with nothing left to run;
        // Execute takes exactly one statement.
        db.ExecuteScript(R"(
            CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT NOT NULL, coins INTEGER, rate REAL);
            -- a comment at the end
        )");
    }
    // Dereferenced without a check because COUNT(*) yields one row even for an empty table.
    std::int64_t Count() { return db.QueryOne("SELECT COUNT(*) FROM users")->Int(0); }

    Database db{":memory:"};
};

TEST_F(DatabaseTest, ValuesAreBoundNeverSpliced) {
    // Spliced into the SQL, this text would close the string literal and drop the table; bound, it
    // comes back unchanged.
    const std::string hostile = "x'); DROP TABLE users; --";
    EXPECT_EQ(db.Execute("INSERT INTO users (name, coins, rate) VALUES (?, ?, ?)", {hostile, 5, 0.5}), 1);
    const std::int64_t id = db.LastInsertId();
    const auto row = db.QueryOne("SELECT name, coins, rate FROM users WHERE id = ?1", {id});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Text(0), hostile);
    EXPECT_EQ(row->Int(1), 5);
    EXPECT_DOUBLE_EQ(row->Real(2), 0.5);
    EXPECT_FALSE(db.QueryOne("SELECT id FROM users WHERE name = ?", {"x"}));
}

TEST_F(DatabaseTest, NullsTextWithNulAndTypeMismatches) {
    db.Execute("INSERT INTO users (name, coins) VALUES (?, ?)", {std::string("a\0b", 3), nullptr});
    const auto rows = db.Query("SELECT name, coins, rate FROM users");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Text(0), std::string("a\0b", 3));
    EXPECT_TRUE(rows[0].IsNull(1));
    // SQLite itself would turn a NULL or a text into 0 here. The wrapper throws instead, and also
    // for column 3, as the query has only columns 0 to 2.
    EXPECT_THROW(rows[0].Int(1), DatabaseError);
    EXPECT_THROW(rows[0].Int(0), DatabaseError);
    EXPECT_THROW(rows[0].Text(3), DatabaseError);
}

TEST_F(DatabaseTest, MisuseIsAnErrorNotASurprise) {
    EXPECT_THROW(db.Execute("INSERT INTO users (name) VALUES ('a'); DELETE FROM users"), DatabaseError);
    EXPECT_EQ(Count(), 0) << "a second statement is refused before the first one runs";
    // The number of values must match the placeholders exactly: one too few and one too many are
    // both refused.
    EXPECT_THROW(db.Execute("INSERT INTO users (name) VALUES (?)"), DatabaseError);
    EXPECT_THROW(db.Execute("INSERT INTO users (name) VALUES (?)", {"a", "b"}), DatabaseError);
    EXPECT_THROW(db.Execute("SELECT FROM nowhere"), DatabaseError);
    EXPECT_THROW(db.Execute("  "), DatabaseError);
}

TEST_F(DatabaseTest, TransactionCommitsOrRollsBackAndNests) {
    db.Transaction([&] {
        db.Execute("INSERT INTO users (name) VALUES (?)", {"kept"});
        // The outer block catches the inner failure and goes on, so only the inner insert is
        // undone and the count below is 1.
        EXPECT_THROW(db.Transaction([&] {
            db.Execute("INSERT INTO users (name) VALUES (?)", {"inner"});
            throw std::runtime_error("inner fails");
        }),
                     std::runtime_error);
    });
    EXPECT_EQ(Count(), 1);
    EXPECT_THROW(db.Transaction([&] {
        db.Execute("INSERT INTO users (name) VALUES (?)", {"lost"});
        throw std::runtime_error("fails");
    }),
                 std::runtime_error);
    EXPECT_EQ(Count(), 1);
    // The block's return value is passed through: 1 row + 41 = 42.
    const std::int64_t result = db.Transaction([&] { return Count() + 41; });
    EXPECT_EQ(result, 42);
}

TEST(DatabaseFileTest, KeepsItsStateAcrossReopening) {
    test_support::TempDir dir;
    const std::string path = (dir.Path() / "standin.db").string();
    {
        // The scope closes the first connection, so the value read below has to come from the
        // file.
        Database db(path);
        db.ExecuteScript("CREATE TABLE kv (k TEXT PRIMARY KEY, v TEXT);");
        db.Execute("INSERT INTO kv VALUES (?, ?)", {"token", "abc"});
    }
    Database again(path);
    EXPECT_EQ(again.QueryOne("SELECT v FROM kv WHERE k = ?", {"token"})->Text(0), "abc");
    EXPECT_EQ(again.QueryOne("PRAGMA journal_mode")->Text(0), "wal");
    // SQLite creates a missing file but not a missing folder.
    EXPECT_THROW(Database((dir.Path() / "missing" / "x.db").string()), DatabaseError);
}

}  // namespace

/*
 * Maps each preference operation onto one prepared statement over a two-column SQLite table. Open
 * builds the connection, the table and the four statements in that order, and hands out a store
 * only when all of them succeeded. Each operation then binds, steps and resets its own statement
 * through a scope guard. The const reads step shared statements as well, so constness here does
 * not make concurrent calls on one store possible.
 */
#include "engine/store/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Keeps a statement ready for its next use whatever way the caller leaves.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    // The reset ends the statement's read or write, so it holds no lock between calls. The
    // bindings are cleared because they point into the caller's text, which may be gone by the
    // next use.
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    // SQLite reads an empty text with no storage as NULL, so an empty view is bound as "".
    bool BindText(int index, std::string_view text) {
        // The length parameter is an int, so a longer text is refused rather than cut by the cast.
        if (text.size() > static_cast<std::size_t>(INT_MAX))
            return false;
        const char* data = text.data() != nullptr ? text.data() : "";
        // SQLITE_STATIC makes SQLite use the caller's bytes without copying them. The text must
        // therefore outlive this object, which holds for the callers below because they bind their
        // own parameters.
        return sqlite3_bind_text(statement_, index, data, static_cast<int>(text.size()), SQLITE_STATIC) ==
               SQLITE_OK;
    }
    int Step() { return sqlite3_step(statement_); }

private:
    sqlite3_stmt* statement_;
};

bool Execute(sqlite3* db, const char* sql, std::string* error) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    // The message is copied at once, since SQLite's buffer changes with the next call on the
    // connection.
    if (error != nullptr)
        *error = sqlite3_errmsg(db);
    return false;
}

}  // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& file,
                                                                   std::string* error) {
    // Created here first so that SQLite, which gives its journal files the main file's mode, keeps
    // every file of the store private to the user.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error != nullptr)
            *error = std::string("cannot open the preference file: ") + std::strerror(errno);
        return nullptr;
    }
    ::close(fd);
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    // A failed open can still return a handle, which carries the message and has to be closed; the
    // handle is null only when memory ran out, and closing null does nothing.
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        if (error != nullptr)
            *error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns the connection, so each early return below closes it through the
    // destructor.
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(db));
    // Waits up to five seconds for another connection's lock, and is set first so that the
    // statements below benefit too. SQLite reads the file lazily, so a file that is not a database
    // is noticed by those statements, not by the open above.
    sqlite3_busy_timeout(db, 5000);
    // NORMAL is crash-safe in WAL mode; a power cut can only lose the most recent commits.
    if (!Execute(db, "PRAGMA journal_mode=WAL", error) || !Execute(db, "PRAGMA synchronous=NORMAL", error) ||
        !Execute(db,
                 "CREATE TABLE IF NOT EXISTS preferences ("
                 "name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID",
                 error) ||
        !store->Prepare(error)) {
        return nullptr;
    }
    return store;
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    // Statements go before the connection, because sqlite3_close refuses to close while any
    // remain. After a failed Prepare some are still null, which sqlite3_finalize accepts.
    for (sqlite3_stmt* statement : {set_, get_, has_, delete_})
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

bool SqlitePreferenceStore::Prepare(std::string* error) {
    struct Query {
        sqlite3_stmt** statement;
        const char* sql;
    };
    const Query queries[] = {
        {&set_,
         "INSERT INTO preferences(name, value) VALUES(?1, ?2) "
         "ON CONFLICT(name) DO UPDATE SET value = excluded.value"},
        {&get_, "SELECT value FROM preferences WHERE name = ?1"},
        {&has_, "SELECT 1 FROM preferences WHERE name = ?1"},
        {&delete_, "DELETE FROM preferences WHERE name = ?1"},
    };
    for (const Query& query : queries) {
        // The length -1 reads the SQL up to its terminator. PERSISTENT tells SQLite that the
        // statement will be kept and reused for a long time.
        if (sqlite3_prepare_v3(db_, query.sql, -1, SQLITE_PREPARE_PERSISTENT, query.statement, nullptr) !=
            SQLITE_OK) {
            if (error != nullptr)
                *error = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

void SqlitePreferenceStore::Report(const char* operation) const {
    Log::Error(std::string("Preference store: ") + operation + " failed: " + sqlite3_errmsg(db_));
}

bool SqlitePreferenceStore::SetString(std::string_view name, std::string_view value) {
    StatementUse use(set_);
    // An upsert returns no rows, so one step runs it to the end and commits it; a result other
    // than SQLITE_DONE means that nothing was stored.
    if (!use.BindText(1, name) || !use.BindText(2, value) || use.Step() != SQLITE_DONE) {
        Report("write");
        return false;
    }
    return true;
}

std::optional<std::string> SqlitePreferenceStore::GetString(std::string_view name) const {
    StatementUse use(get_);
    if (!use.BindText(1, name))
        return std::nullopt;
    int result = use.Step();
    if (result == SQLITE_ROW) {
        // The text is fetched before its length, so that the byte count belongs to the UTF-8 form.
        // Using the length also keeps values with embedded zero bytes whole. The string is built
        // before the guard's reset invalidates the pointer.
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
        int length = sqlite3_column_bytes(get_, 0);
        return text != nullptr ? std::string(text, static_cast<std::size_t>(length)) : std::string();
    }
    // SQLITE_DONE means there is no such name, which is not an error; both cases return nothing,
    // but only a failure is logged.
    if (result != SQLITE_DONE)
        Report("read");
    return std::nullopt;
}

bool SqlitePreferenceStore::HasKey(std::string_view name) const {
    StatementUse use(has_);
    if (!use.BindText(1, name))
        return false;
    int result = use.Step();
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        Report("read");
    // A failed read counts as no value.
    return result == SQLITE_ROW;
}

bool SqlitePreferenceStore::DeleteKey(std::string_view name) {
    StatementUse use(delete_);
    // Deleting a name that has no row also ends in SQLITE_DONE, so it succeeds.
    if (!use.BindText(1, name) || use.Step() != SQLITE_DONE) {
        Report("delete");
        return false;
    }
    return true;
}

void SqlitePreferenceStore::Flush() {
    // A full checkpoint waits for writers and for readers of older data, within the busy timeout
    // set in Open. On failure the committed writes stay in the journal, so nothing is lost by
    // carrying on.
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr) != SQLITE_OK) {
        Report("flush");
    }
}

}  // namespace engine

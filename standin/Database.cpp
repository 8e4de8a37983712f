/*
 * Wraps one SQLite connection behind a recursive mutex. Execute, Query and QueryOne go through
 * Run, which prepares exactly one statement, binds the values, steps it to the end and hands each
 * row to a callback; ExecuteScript loops over several statements instead. Transaction holds the
 * same mutex from Begin to End, so the calls its work makes lock again on the same thread while
 * other threads wait.
 */
#include "standin/Database.h"

#include <sqlite3.h>

#include <cctype>
#include <memory>

namespace standin {
namespace {

constexpr int kBusyTimeoutMs = 5000;

bool OnlySpace(std::string_view text) {
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

struct Finaliser {
    sqlite3_stmt* statement;
    ~Finaliser() { sqlite3_finalize(statement); }
};

}  // namespace

const SqlValue& SqlRow::At(std::size_t column) const {
    if (column >= values_.size())
        throw DatabaseError("no column " + std::to_string(column) + " in the row");
    return values_[column];
}

bool SqlRow::IsNull(std::size_t column) const {
    return std::holds_alternative<std::nullptr_t>(At(column));
}

std::int64_t SqlRow::Int(std::size_t column) const {
    if (const auto* value = std::get_if<std::int64_t>(&At(column)))
        return *value;
    throw DatabaseError("column " + std::to_string(column) + " is not an integer");
}

// Widens an integer cell, so 3 reads as 3.0. Int does not convert the other way and throws on 3.0.
double SqlRow::Real(std::size_t column) const {
    const SqlValue& value = At(column);
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*integer);
    throw DatabaseError("column " + std::to_string(column) + " is not a number");
}

const std::string& SqlRow::Text(std::size_t column) const {
    if (const auto* value = std::get_if<std::string>(&At(column)))
        return *value;
    throw DatabaseError("column " + std::to_string(column) + " is not text");
}

Database::Database(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually leaves a handle even when opening fails. The message belongs to that
        // handle, so it is copied before the close.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open the stand-in database " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    if (path != ":memory:")
        ExecuteScript("PRAGMA journal_mode=WAL;");
    // Foreign key checks are a per-connection setting that the file does not remember, so each
    // open must turn them on.
    ExecuteScript("PRAGMA foreign_keys=ON;");
}

Database::~Database() {
    sqlite3_close(db_);
}

void Database::Fail(std::string_view what) const {
    throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db_));
}

template <class RowSink>
int Database::Run(std::string_view sql, const std::vector<SqlValue>& params, RowSink&& onRow) {
    std::lock_guard lock(mutex_);
    std::string_view rest = sql;
    sqlite3_stmt* statement = PrepareFirst(rest);
    // Declared after the lock, so the statement is finalised before the mutex is released, and
    // after Fail has read the error message.
    const Finaliser finaliser{statement};
    if (!statement)
        throw DatabaseError("no statement in \"" + std::string(sql) + "\"");
    // Text after the first ";" may only be white space: "SELECT 1; " runs, while "SELECT 1; SELECT
    // 2" throws before anything is stepped.
    if (!OnlySpace(rest))
        throw DatabaseError("more than one statement in \"" + std::string(sql) + "\"");
    Bind(statement, params, sql);
    while (true) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            Fail("cannot run \"" + std::string(sql) + "\"");
        onRow(ReadRow(statement));
    }
    return sqlite3_changes(db_);
}

sqlite3_stmt* Database::PrepareFirst(std::string_view& sql) {
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, &tail) != SQLITE_OK) {
        Fail("cannot prepare \"" + std::string(sql) + "\"");
    }
    // Keeps what SQLite did not consume. For the 18 characters "SELECT 1; SELECT 2" the tail
    // starts at offset 9, leaving the 9 characters " SELECT 2".
    sql = std::string_view(tail, sql.data() + sql.size() - tail);
    return statement;
}

void Database::Bind(sqlite3_stmt* statement, const std::vector<SqlValue>& params, std::string_view sql) {
    // This is the highest parameter number, so a statement that uses "?1" twice still takes one
    // value.
    const int expected = sqlite3_bind_parameter_count(statement);
    if (static_cast<int>(params.size()) != expected) {
        throw DatabaseError("\"" + std::string(sql) + "\" takes " + std::to_string(expected) +
                            " values, given " + std::to_string(params.size()));
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        if (const auto* integer = std::get_if<std::int64_t>(&params[i])) {
            rc = sqlite3_bind_int64(statement, index, *integer);
        } else if (const auto* real = std::get_if<double>(&params[i])) {
            rc = sqlite3_bind_double(statement, index, *real);
        } else if (const auto* text = std::get_if<std::string>(&params[i])) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, and the explicit size keeps embedded
            // NULs.
            rc = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        } else {
            rc = sqlite3_bind_null(statement, index);
        }
        if (rc != SQLITE_OK)
            Fail("cannot bind value " + std::to_string(index));
    }
}

SqlRow Database::ReadRow(sqlite3_stmt* statement) {
    const int columns = sqlite3_column_count(statement);
    std::vector<SqlValue> values;
    values.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, c)));
                break;
            case SQLITE_FLOAT:
                values.emplace_back(sqlite3_column_double(statement, c));
                break;
            case SQLITE_NULL:
                values.emplace_back(nullptr);
                break;
            // Text and blobs both become std::string. SQLite returns a null pointer for an empty
            // blob, hence the fallback, and the byte count is asked for after the pointer so that
            // both describe the same representation.
            default: {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, c));
                values.emplace_back(std::string(bytes ? bytes : "", sqlite3_column_bytes(statement, c)));
            }
        }
    }
    return SqlRow(std::move(values));
}

int Database::Execute(std::string_view sql, const std::vector<SqlValue>& params) {
    return Run(sql, params, [](SqlRow&&) {});
}

std::vector<SqlRow> Database::Query(std::string_view sql, const std::vector<SqlValue>& params) {
    std::vector<SqlRow> rows;
    Run(sql, params, [&](SqlRow&& row) { rows.push_back(std::move(row)); });
    return rows;
}

std::optional<SqlRow> Database::QueryOne(std::string_view sql, const std::vector<SqlValue>& params) {
    std::optional<SqlRow> first;
    // Extra rows are read and dropped, so the statement still runs to its end.
    Run(sql, params, [&](SqlRow&& row) {
        if (!first)
            first = std::move(row);
    });
    return first;
}

// The id belongs to the connection, which all threads share. Run the insert and this call inside
// one Transaction, or another thread's insert may come between them.
std::int64_t Database::LastInsertId() const {
    std::lock_guard lock(mutex_);
    return sqlite3_last_insert_rowid(db_);
}

void Database::ExecuteScript(std::string_view sql) {
    std::lock_guard lock(mutex_);
    while (!OnlySpace(sql)) {
        const std::string_view text = sql;
        sqlite3_stmt* statement = PrepareFirst(sql);
        const Finaliser finaliser{statement};
        // Null means no statement was found, as with a closing comment, which OnlySpace does not
        // skip.
        if (!statement)
            break;
        Bind(statement, {}, text);
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE)
            Fail("cannot run the script");
    }
}

void Database::Begin() {
    ExecuteScript("SAVEPOINT standin_work;");
}

// Savepoints share a name and SQLite picks the innermost match, so nested calls pair up. Releasing
// the outermost one commits; releasing an inner one merges its changes into the outer.
void Database::End(bool commit) {
    if (commit) {
        ExecuteScript("RELEASE standin_work;");
    } else {
        // ROLLBACK TO undoes the work but leaves the savepoint open; without the RELEASE the
        // transaction would stay open too.
        ExecuteScript("ROLLBACK TO standin_work; RELEASE standin_work;");
    }
}

}  // namespace standin

#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace standin {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

class SqlRow {
public:
    explicit SqlRow(std::vector<SqlValue> values) : values_(std::move(values)) {}
    std::size_t Size() const { return values_.size(); }
    bool IsNull(std::size_t column) const;
    // Throw DatabaseError when the column is missing or of another type.
    std::int64_t Int(std::size_t column) const;
    double Real(std::size_t column) const;
    const std::string& Text(std::size_t column) const;

private:
    const SqlValue& At(std::size_t column) const;
    std::vector<SqlValue> values_;
};

// The stand-ins' SQLite store. Every statement is prepared and its values bound as parameters
// ("?" or "?1"), so no request text ever becomes SQL. Calls may come from any server thread; each
// runs alone, and Transaction makes several run as one.
class Database {
public:
    // ":memory:" keeps everything in memory (tests); a file path opens or creates a WAL database.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one statement; the number of rows it changed.
    int Execute(std::string_view sql, const std::vector<SqlValue>& params = {});
    std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlValue>& params = {});
    std::optional<SqlRow> QueryOne(std::string_view sql, const std::vector<SqlValue>& params = {});
    std::int64_t LastInsertId() const;

    // Runs constant text of several statements without parameters, such as a schema.
    void ExecuteScript(std::string_view sql);

    // Runs work in one transaction: committed when it returns, rolled back when it throws. A nested
    // call is a savepoint inside the outer one.
    template <class Work>
    decltype(auto) Transaction(Work&& work) {
        std::lock_guard lock(mutex_);
        Begin();
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                End(true);
            } else {
                auto result = work();
                End(true);
                return result;
            }
        } catch (...) {
            End(false);
            throw;
        }
    }

private:
    template <class RowSink>
    int Run(std::string_view sql, const std::vector<SqlValue>& params, RowSink&& onRow);
    // Prepares the first statement of sql (null when there is none) and leaves sql at the rest.
    sqlite3_stmt* PrepareFirst(std::string_view& sql);
    void Bind(sqlite3_stmt* statement, const std::vector<SqlValue>& params, std::string_view sql);
    static SqlRow ReadRow(sqlite3_stmt* statement);
    void Begin();
    void End(bool commit);
    [[noreturn]] void Fail(std::string_view what) const;

    sqlite3* db_ = nullptr;
    mutable std::recursive_mutex mutex_;
};

}  // namespace standin

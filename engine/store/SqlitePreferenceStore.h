#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/IPreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The installation's preference store: one SQLite file in WAL mode, readable only by the user.
// Every write is its own transaction, so it survives a crash of the program as soon as it returns;
// a power cut may undo the writes since the last Flush, never tear one.
class SqlitePreferenceStore final : public IPreferenceStore {
public:
    // Opens the file, creating it when missing. Nothing when it cannot be opened or is not a store;
    // error then says why (it never holds a name or a value).
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file,
                                                       std::string* error = nullptr);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    bool SetString(std::string_view name, std::string_view value) override;
    std::optional<std::string> GetString(std::string_view name) const override;
    bool HasKey(std::string_view name) const override;
    bool DeleteKey(std::string_view name) override;
    // Copies the journal into the main file and syncs both.
    void Flush() override;

private:
    explicit SqlitePreferenceStore(sqlite3* db) : db_(db) {}
    bool Prepare(std::string* error);
    void Report(const char* operation) const;

    sqlite3* db_;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

}  // namespace engine

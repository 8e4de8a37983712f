#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One secret value (an access token) in a file that only the user may read or write. A write
// replaces the whole file at once, so a crash leaves either the old value or the new one.
// Main thread, any phase; it blocks on the disk.
class ProtectedFileStore {
public:
    explicit ProtectedFileStore(std::filesystem::path file) : file_(std::move(file)) {}

    // False when the value could not be written; the earlier value then stays.
    bool Write(std::string_view secret) const;
    // Nothing when there is no file or it cannot be read.
    std::optional<std::string> Read() const;
    // True when no value remains afterwards.
    bool Clear() const;

    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
};

}  // namespace engine

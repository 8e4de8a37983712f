#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace engine::net {

// A download written to target + ".part" and renamed to the target only when complete, so readers
// never see a truncated file under the final name.
class DownloadFile {
public:
    DownloadFile() = default;
    ~DownloadFile() { Discard(); }
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    static std::filesystem::path PartPath(const std::filesystem::path& target);

    // Creates (or empties) the part file; the error text when it cannot.
    std::optional<std::string> Open(const std::filesystem::path& target);
    bool IsOpen() const { return file_ != nullptr; }
    // The error text when the bytes could not be written.
    std::optional<std::string> Write(const char* data, std::size_t size);
    // Closes the part file and moves it to the target; the error text when that fails.
    std::optional<std::string> Commit();
    // Closes and removes the part file, leaving any earlier target untouched.
    void Discard();

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path target_;
};

}  // namespace engine::net

/*
 * Moves whole files between disk and memory. Both functions report failure through their return
 * value and put a sentence in `error`, which they leave untouched on success, so callers must test
 * the result and not the text.
 */
#include "engine/content/FileBytes.h"

#include <fstream>
#include <system_error>

namespace engine::content {

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                       std::uint64_t maxBytes, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Tested before the buffer is allocated; a file of exactly `maxBytes` still passes.
    if (size > maxBytes) {
        error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a file that shrank after its size was taken. An empty file asks for 0 bytes, gets 0
    // and yields an empty vector, not nullopt.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        error = "short read of " + path.string();
        return std::nullopt;
    }
    return bytes;
}

bool WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    std::string& error) {
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            error = "cannot create " + path.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    auto temporary = path;
    // Appends to the name itself: "a/b.png" becomes "a/b.png.partial", in the same folder, so the
    // rename need not cross file systems.
    temporary += ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // Closing flushes buffered bytes, so this one test after it covers a failed open, write or
        // flush.
        if (!out) {
            error = "cannot write " + temporary.string();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = "cannot rename " + temporary.string() + ": " + ec.message();
        // Reuses `ec`, so the message above must be built first.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace engine::content

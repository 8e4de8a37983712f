/*
 * Maps manifest entries to files in the cache folder, deletes those files, and reads content with
 * a full check against its entry. Has compares only the size, so a file it reports can still fail
 * in ReadCheckedFile. Deletion errors go into ignored error codes.
 */
#include "engine/content/ContentCache.h"

#include "engine/content/FileBytes.h"

namespace engine::content {
namespace {

// Accepts 64 lower-case hex digits, with or without ".part". RemoveAllBut leaves files with other
// names alone.
bool IsHashName(const std::string& name) {
    const std::string stem = name.ends_with(".part") ? name.substr(0, name.size() - 5) : name;
    if (stem.size() != 64)
        return false;
    for (char c : stem) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

}  // namespace

std::filesystem::path ContentCache::FileOf(const ManifestEntry& entry) const {
    // The manifest keeps sha256 to 64 lower-case hex digits, so this name never leaves the folder.
    return folder_ / "files" / entry.sha256;
}

std::filesystem::path ContentCache::CatalogueOf(const std::string& catalogueId) const {
    return folder_ / "catalogue" / (catalogueId + ".json");
}

bool ContentCache::Has(const ManifestEntry& entry) const {
    std::error_code ec;
    const auto path = FileOf(entry);
    // The error code is tested last, so a file that vanishes between the two calls counts as
    // absent.
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == entry.size &&
           !ec;
}

void ContentCache::Remove(const ManifestEntry& entry) const {
    std::error_code ec;
    const auto path = FileOf(entry);
    std::filesystem::remove(path, ec);
    std::filesystem::remove(path.string() + ".part", ec);
}

void ContentCache::RemoveAllBut(const std::set<std::string>& keep) const {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder_ / "files", ec), end;
    // A folder that is missing or cannot be listed sets the error code and ends the loop.
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Comparing the first 64 characters also keeps the ".part" file of a hash in the keep set.
        if (!IsHashName(name) || keep.contains(name.substr(0, 64)))
            continue;
        std::error_code removeError;
        std::filesystem::remove(it->path(), removeError);
    }
}

std::optional<std::vector<std::uint8_t>> ReadCheckedFile(const std::filesystem::path& path,
                                                         const ManifestEntry& entry, std::string& error) {
    std::string readError;
    // The expected size is passed to the read; the hash is checked on the bytes it returns.
    auto bytes = ReadFileBytes(path, entry.size, readError);
    if (!bytes) {
        error = "content \"" + entry.key + "\" cannot be read: " + readError;
        return std::nullopt;
    }
    if (!entry.Describes(*bytes)) {
        error = "content \"" + entry.key + "\" does not match its size and hash";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace engine::content

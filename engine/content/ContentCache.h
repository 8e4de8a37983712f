#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Manifest.h"

namespace engine::content {

// The cache folder of downloaded content:
//   <folder>/catalogue/<catalogue id>.json   the applied catalogue (a manifest)
//   <folder>/files/<sha256>                  a downloaded file, named by its hash, never by its key
// Downloads land in "<file>.part" and get their final name only once complete; a file is used only
// after its size and hash match the manifest.
class ContentCache {
public:
    explicit ContentCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path FileOf(const ManifestEntry& entry) const;
    std::filesystem::path CatalogueOf(const std::string& catalogueId) const;

    // A file of the entry's size is present (its hash is checked when it is read).
    bool Has(const ManifestEntry& entry) const;
    // Removes the entry's file and any partial download of it.
    void Remove(const ManifestEntry& entry) const;
    // Removes every cached file whose hash is not in `keep`.
    void RemoveAllBut(const std::set<std::string>& keep) const;

private:
    std::filesystem::path folder_;
};

// Reads a file that must be exactly what the entry describes (size and SHA-256). Anything else, a
// missing file included, gives no bytes and a reason.
std::optional<std::vector<std::uint8_t>> ReadCheckedFile(const std::filesystem::path& path,
                                                         const ManifestEntry& entry, std::string& error);

}  // namespace engine::content

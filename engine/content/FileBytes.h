#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::content {

// Reads a whole file; fails (with a reason in `error`) when it is missing, unreadable or larger than
// `maxBytes`, so a hostile or broken file cannot make us allocate without bound.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                       std::uint64_t maxBytes, std::string& error);

// Writes a whole file through a temporary beside it and a rename, so readers never see half a file.
// Creates missing parent folders.
bool WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    std::string& error);

}  // namespace engine::content

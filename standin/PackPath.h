#pragma once

#include <filesystem>
#include <string_view>

namespace standin {

enum class PackPathRefusal {
    None,
    Malformed,  // empty, absolute, "." or ".." segments, empty segments, NUL or backslash
    NotFound,   // missing, not a regular file, or a symlink that leads out of the root
};

struct PackPath {
    std::filesystem::path file;
    PackPathRefusal refusal = PackPathRefusal::None;
};

// Resolves a "/"-separated path relative to a pack root to a regular file inside the root, symlinks
// followed; anything that would leave the root is refused.
PackPath ResolvePackPath(const std::filesystem::path& root, std::string_view relative);

}  // namespace standin

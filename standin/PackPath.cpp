/*
 * Turns a requested path into a real file below a pack root in three steps: check the text,
 * resolve symlinks on both sides, then compare the resolved paths.
 */
#include "standin/PackPath.h"

#include <algorithm>
#include <system_error>

#include "engine/content/Manifest.h"

namespace standin {
namespace {

// Compares whole path segments, so "/srv/pack2/a" is not inside "/srv/pack" although the text
// begins alike; the root itself does not count as inside either.
bool IsInside(const std::filesystem::path& root, const std::filesystem::path& candidate) {
    auto [rootEnd, candidateAt] = std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end());
    return rootEnd == root.end() && candidateAt != candidate.end();
}

}  // namespace

PackPath ResolvePackPath(const std::filesystem::path& root, std::string_view relative) {
    // The same rule as the manifest's files: relative, "/" only, no empty, "." or ".." segment.
    if (!engine::content::IsSafePackFile(relative))
        return PackPath{{}, PackPathRefusal::Malformed};
    std::error_code ec;
    const std::filesystem::path realRoot = std::filesystem::canonical(root, ec);
    if (ec)
        return PackPath{{}, PackPathRefusal::NotFound};
    // canonical fails on a missing path, which ends as NotFound.
    const std::filesystem::path realFile =
        std::filesystem::canonical(realRoot / std::filesystem::path(relative), ec);
    if (ec || !IsInside(realRoot, realFile) || !std::filesystem::is_regular_file(realFile, ec)) {
        return PackPath{{}, PackPathRefusal::NotFound};
    }
    return PackPath{realFile, PackPathRefusal::None};
}

}  // namespace standin

#include "standin/PackPath.h"

#include <algorithm>
#include <system_error>

namespace standin {
namespace {

bool IsWellFormed(std::string_view relative) {
    if (relative.empty() || relative.front() == '/')
        return false;
    if (relative.find('\0') != std::string_view::npos || relative.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= relative.size()) {
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        const std::string_view segment = relative.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool IsInside(const std::filesystem::path& root, const std::filesystem::path& candidate) {
    auto [rootEnd, candidateAt] = std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end());
    return rootEnd == root.end() && candidateAt != candidate.end();
}

}  // namespace

PackPath ResolvePackPath(const std::filesystem::path& root, std::string_view relative) {
    if (!IsWellFormed(relative))
        return PackPath{{}, PackPathRefusal::Malformed};
    std::error_code ec;
    const std::filesystem::path realRoot = std::filesystem::canonical(root, ec);
    if (ec)
        return PackPath{{}, PackPathRefusal::NotFound};
    const std::filesystem::path realFile =
        std::filesystem::canonical(realRoot / std::filesystem::path(relative), ec);
    if (ec || !IsInside(realRoot, realFile) || !std::filesystem::is_regular_file(realFile, ec)) {
        return PackPath{{}, PackPathRefusal::NotFound};
    }
    return PackPath{realFile, PackPathRefusal::None};
}

}  // namespace standin

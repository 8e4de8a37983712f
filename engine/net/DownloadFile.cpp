/*
 * Writes a download beside its target and puts it in place in one step. Open creates the part
 * file, Write appends to it, and then Commit renames it or Discard deletes it. An open file_ means
 * a part file exists that this object must clean up.
 */
#include "engine/net/DownloadFile.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine::net {
namespace {

std::string ErrnoText(const std::string& what, const std::filesystem::path& path) {
    // errno changes easily, so this must directly follow the call that failed.
    return what + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

std::filesystem::path DownloadFile::PartPath(const std::filesystem::path& target) {
    std::filesystem::path part = target;
    // += adds no separator: "data.bin" becomes "data.bin.part" in the same folder, so the rename
    // stays on one file system.
    part += ".part";
    return part;
}

std::optional<std::string> DownloadFile::Open(const std::filesystem::path& target) {
    // Must come before target_ changes, since Discard finds the old part file through it.
    Discard();
    target_ = target;
    const std::filesystem::path part = PartPath(target);
    file_ = std::fopen(part.c_str(), "wb");
    if (!file_)
        return ErrnoText("cannot create", part);
    return std::nullopt;
}

std::optional<std::string> DownloadFile::Write(const char* data, std::size_t size) {
    if (!file_)
        return "the download file is not open";
    if (size > 0 && std::fwrite(data, 1, size, file_) != size)
        return ErrnoText("cannot write", PartPath(target_));
    return std::nullopt;
}

std::optional<std::string> DownloadFile::Commit() {
    if (!file_)
        return "the download file is not open";
    const std::filesystem::path part = PartPath(target_);
    // Buffered bytes are written out here, so a full disk may only show now. The stream is gone
    // even if closing fails, hence the unconditional null.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) {
        std::string error = ErrnoText("cannot finish", part);
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        return error;
    }
    std::error_code ec;
    std::filesystem::rename(part, target_, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        return "cannot move the download to " + target_.string();
    }
    return std::nullopt;
}

void DownloadFile::Discard() {
    if (!file_)
        return;
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ignored;
    std::filesystem::remove(PartPath(target_), ignored);
}

}  // namespace engine::net

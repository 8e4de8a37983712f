/*
 * Keeps a single value as the whole content of one file, using POSIX calls directly. A write fills
 * a temporary file beside the target, syncs it, renames it over the target and then syncs the
 * folder; a read accepts only a regular file of limited size. The object holds just the path, so
 * each call opens and closes its own descriptors.
 */
#include "engine/store/ProtectedFileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Inclusive limit for Read: 1048576 bytes are accepted, one more is refused.
constexpr off_t kMaxSize = 1 << 20;

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take fewer bytes than asked: if it takes 60 of 100, the next round sends the
        // other 40.
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A rename or unlink may not survive a power cut until the folder is synced too. A folder that
// cannot be opened does not fail the caller.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void Report(const char* operation) {
    Log::Error(std::string("Protected store: ") + operation + " failed: " + std::strerror(errno));
}

}  // namespace

bool ProtectedFileStore::Write(std::string_view secret) const {
    // mkstemp creates the file with mode 0600 and a name nobody else can have claimed.
    std::string temp = file_.string() + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        Report("create");
        return false;
    }
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // an incomplete file.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, secret) && ::fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(temp.c_str(), file_.c_str()) == 0) {
        SyncFolder(file_.parent_path());
        return true;
    }
    Report("write");
    ::unlink(temp.c_str());
    return false;
}

std::optional<std::string> ProtectedFileStore::Read() const {
    int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // A missing file is the normal empty state and is not logged.
        if (errno != ENOENT)
            Report("open");
        return std::nullopt;
    }
    std::optional<std::string> result;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxSize) {
        std::string data;
        char buffer[4096];
        for (;;) {
            ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            // Only reaching the end of the file delivers the data; after a read error the result
            // stays empty, so no partial value gets out.
            if (got <= 0) {
                if (got == 0)
                    result = std::move(data);
                break;
            }
            data.append(buffer, static_cast<std::size_t>(got));
            // The size is checked again here because the file may grow after fstat.
            if (data.size() > static_cast<std::size_t>(kMaxSize))
                break;
        }
    }
    if (!result)
        Report("read");
    ::close(fd);
    return result;
}

bool ProtectedFileStore::Clear() const {
    if (::unlink(file_.c_str()) == 0 || errno == ENOENT) {
        SyncFolder(file_.parent_path());
        return true;
    }
    Report("remove");
    return false;
}

}  // namespace engine

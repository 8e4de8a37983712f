#include <pthread.h>
#include <signal.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "standin/StandinServices.h"

namespace {

void PrintUsage() {
    std::fprintf(stderr,
                 "usage: quorvel_standin [--content DIR] [--port N] [--database FILE] [--mail-dir DIR]\n");
}

// The account service's e-mail codes become files only the user can read, named by a counter so no
// address ever becomes part of a path.
void WriteMailsTo(standin::AccountMailbox& mailbox, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    // Set separately because create_directories leaves an existing directory's mode alone.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    // Shared so that copies of the sink keep one count; atomic so that calls on different threads
    // get different numbers. The first file is mail-1.txt.
    auto counter = std::make_shared<std::atomic<int>>(0);
    mailbox.SetSink([dir, counter](const standin::AccountMail& mail) {
        const std::filesystem::path file = dir / ("mail-" + std::to_string(++*counter) + ".txt");
        const std::string text =
            "to: " + mail.to + "\ntransaction: " + mail.transaction + "\ncode: " + mail.code + "\n";
        // O_EXCL refuses a name that already exists, symlinks included, so no file is overwritten.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const ssize_t written = ::write(fd, text.data(), text.size());
        (void)written;
        ::close(fd);
    });
}

bool ParsePort(const std::string& text, int& port) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // "80x" stops at "x" and "99999" is above the range, so both fail. An empty string ends at its
    // terminator like a good number and needs its own test.
    if (text.empty() || *end != '\0' || value < 0 || value > 65535)
        return false;
    port = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    standin::StandinOptions options;
    std::filesystem::path mailDir;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A flag given last without its value falls through to the usage text.
        const bool hasValue = i + 1 < argc;
        if (arg == "--content" && hasValue) {
            options.contentDir = argv[++i];
        } else if (arg == "--port" && hasValue) {
            if (!ParsePort(argv[++i], options.port)) {
                std::fprintf(stderr, "quorvel_standin: bad port \"%s\"\n", argv[i]);
                return 2;
            }
        } else if (arg == "--database" && hasValue) {
            options.databasePath = argv[++i];
        } else if (arg == "--mail-dir" && hasValue) {
            mailDir = argv[++i];
        } else {
            PrintUsage();
            return 2;
        }
    }

    // Block the stop signals before any server thread starts, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        standin::StandinServices services(options);
        // The sink is in place before Start, so no request can produce a code earlier.
        if (!mailDir.empty())
            WriteMailsTo(services.Accounts().Mailbox(), mailDir);
        if (!services.Start()) {
            std::fprintf(stderr, "quorvel_standin: cannot listen on 127.0.0.1:%d\n", options.port);
            return 1;
        }
        // Printed once the server listens, so a parent process can read the port, which matters
        // with --port 0. The flush is needed because stdout to a pipe is buffered.
        std::printf("%d\n", services.Port());
        std::fflush(stdout);
        int received = 0;
        sigwait(&stopSignals, &received);
        services.Stop();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorvel_standin: %s\n", error.what());
        return 1;
    }
    return 0;
}

#include <pthread.h>
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "standin/StandinServices.h"

namespace {

void PrintUsage() {
    std::fprintf(stderr, "usage: quorvel_standin [--content DIR] [--port N] [--database FILE]\n");
}

bool ParsePort(const std::string& text, int& port) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 65535)
        return false;
    port = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    standin::StandinOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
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
        if (!services.Start()) {
            std::fprintf(stderr, "quorvel_standin: cannot listen on 127.0.0.1:%d\n", options.port);
            return 1;
        }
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

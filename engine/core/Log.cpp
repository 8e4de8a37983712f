/*
 * Sends each log entry to every live LogCapture and, while echo is on, to standard error. One
 * mutex guards the capture list, the appending of entries and the echo flag, so several threads
 * may write at once.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex& LogMutex() {
    // A function-local static is built on first use, so code that logs during static
    // initialisation finds it ready.
    static std::mutex mutex;
    return mutex;
}

std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

bool& Echo() {
    static bool echo = true;
    return echo;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(LogMutex());
    for (LogCapture* capture : Captures()) {
        capture->entries_.push_back({level, std::string(message)});
    }
    if (Echo()) {
        // A string_view need not end in a null byte, so its length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                     message.data());
    }
}

void Log::SetEchoToStderr(bool echo) {
    std::lock_guard lock(LogMutex());
    Echo() = echo;
}

LogCapture::LogCapture() {
    std::lock_guard lock(LogMutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(LogMutex());
    auto& all = Captures();
    // The list holds bare pointers, so a capture has to leave it before its memory goes, or the
    // next Write would append to a dead object.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& e : entries_) {
        if (e.level == level)
            out.push_back(e.message);
    }
    return out;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        // This is a case-sensitive substring match, and an empty text matches any entry of the
        // level.
        return e.level == level && e.message.find(text) != std::string::npos;
    });
}

}  // namespace engine

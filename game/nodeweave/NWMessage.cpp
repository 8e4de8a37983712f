#include "game/nodeweave/NWMessage.h"

#include "engine/core/Log.h"

std::vector<std::string> NWSplitMessage(const std::string& message, char separator) {
    std::vector<std::string> parts;
    std::string::size_type begin = 0;
    while (true) {
        auto end = message.find(separator, begin);
        if (end == std::string::npos) {
            parts.push_back(message.substr(begin));
            return parts;
        }
        parts.push_back(message.substr(begin, end - begin));
        begin = end + 1;
    }
}

std::string NWUnexpectedWarning(const std::string& message, NWUnexpected part) {
    return "Unexpected message `" + message + "` (" + std::to_string(static_cast<int>(part)) + ")";
}

int NWWarnUnexpected(const std::string& message, NWUnexpected part) {
    engine::Log::Warning(NWUnexpectedWarning(message, part));
    return static_cast<int>(part);
}

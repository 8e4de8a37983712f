/*
 * Splits dotted messages into parts and gives the message handlers one common way to refuse what
 * they can't use. A handler picks its action from the parts, turns an axis part into an index and
 * screens a float before storing it. Refusals log a warning, and NWWarnUnexpected also hands back
 * the number that many callers return.
 */
#include "game/nodeweave/NWMessage.h"

#include <cmath>

#include "engine/core/Log.h"

std::vector<std::string> NWSplitMessage(const std::string& message, char separator) {
    std::vector<std::string> parts;
    std::string::size_type begin = 0;
    while (true) {
        auto end = message.find(separator, begin);
        // The last part has no separator after it, so at least one part is pushed on every path.
        // Callers rely on this when they read parts[0] unchecked.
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

std::optional<int> NWAxisIndex(const std::string& part, int axes) {
    if (part == "x")
        return 0;
    if (part == "y")
        return 1;
    if (part == "z" && axes >= 3)
        return 2;
    return std::nullopt;
}

bool NWAcceptValue(const std::string& message, float value) {
    if (std::isfinite(value))
        return true;
    engine::Log::Warning("Nodeweave message `" + message + "` carries a value that is not a finite number (" +
                         std::to_string(value) + "); nothing changes.");
    return false;
}

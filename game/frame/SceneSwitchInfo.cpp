/*
 * Splits a switch request at its first comma and reads the time from the text up to the next
 * comma. A request that fails at either step gives no result, so a caller never gets a half-filled
 * one.
 */
#include "game/frame/SceneSwitchInfo.h"

#include <charconv>
#include <cmath>

namespace {
std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}
}  // namespace

std::optional<SceneSwitchInfo> ParseSceneSwitchInfo(std::string_view info) {
    auto comma = info.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    std::string_view time = info.substr(comma + 1);
    time = Trim(time.substr(0, time.find(',')));
    // from_chars takes a minus but no plus, so one leading plus is dropped; "+-1" keeps its plus
    // and is refused.
    if (time.size() > 1 && time[0] == '+' && time[1] != '-')
        time.remove_prefix(1);
    float value = 0;
    auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), value);
    // The end test refuses trailing text such as "1.5s". from_chars also reads "inf" and "nan",
    // which the last test refuses.
    if (time.empty() || error != std::errc() || end != time.data() + time.size() || !std::isfinite(value))
        return std::nullopt;
    return SceneSwitchInfo{std::string(info.substr(0, comma)), value};
}

/*
 * Turns the base address from the settings into a checked origin or an exception: FromSettings
 * reads the value, AccountBaseUrlFrom returns the origin or nothing, and nothing becomes a
 * SettingsError.
 */
#include "game/accountservice/AccountServiceConfig.h"

#include "engine/device/SettingsFile.h"

namespace Sarvolix {
namespace {

// Drops the port before comparing. A bracketed IPv6 host holds colons itself, so it is cut after
// its "]": "[::1]:8080" gives "[::1]", while "localhost:8080" is cut at its first colon.
bool IsLoopbackHost(std::string_view hostAndPort) {
    std::string_view host = hostAndPort;
    if (host.starts_with("[")) {
        const std::size_t close = host.find(']');
        host = close == std::string_view::npos ? std::string_view{} : host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

bool IsOriginChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == ':' || c == '[' || c == ']';
}

}  // namespace

std::optional<std::string> AccountBaseUrlFrom(std::string_view text) {
    if (text.ends_with("/"))
        text.remove_suffix(1);
    bool secure = false;
    std::string_view rest;
    if (text.starts_with("https://")) {
        secure = true;
        rest = text.substr(8);
    } else if (text.starts_with("http://")) {
        rest = text.substr(7);
    } else {
        return std::nullopt;
    }
    if (rest.empty() || rest.front() == ':')
        return std::nullopt;
    for (char c : rest) {
        if (!IsOriginChar(c))
            return std::nullopt;
    }
    if (!secure && !IsLoopbackHost(rest))
        return std::nullopt;
    return std::string(text);
}

AccountServiceConfig AccountServiceConfig::FromSettings(const engine::SettingsFile& settings) {
    constexpr const char* kKey = "accountService.baseUrl";
    auto url = AccountBaseUrlFrom(settings.GetString(kKey));
    if (!url)
        throw engine::SettingsError(std::string(kKey) + " must be an https origin (http only on loopback)");
    return AccountServiceConfig{*url};
}

}  // namespace Sarvolix

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class SettingsFile;
}

namespace Sarvolix {

// Where the account service lives, from the settings file (key "accountService.baseUrl").
struct AccountServiceConfig {
    std::string baseUrl;  // an origin without a trailing "/"

    // Throws engine::SettingsError naming the key when it is missing or not an acceptable origin.
    static AccountServiceConfig FromSettings(const engine::SettingsFile& settings);
};

// The origin to send to, or nothing. Tokens travel in headers, so plain http is taken only for the
// loopback stand-ins (127.0.0.1, localhost, [::1]); one trailing "/" is dropped; a path, query,
// user name or blank is refused.
std::optional<std::string> AccountBaseUrlFrom(std::string_view text);

}  // namespace Sarvolix

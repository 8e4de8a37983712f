#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A fault in the settings file or a key the program needs and does not find. The message names the
// line or the key, never a value.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one settings file given at start-up: hosts, key texts, the server's public key.
//
// Format, one entry per line:
//   # a comment (a line whose first non-blank character is #)
//   key = value
// Keys are letters, digits, '.', '_' and '-'. Blanks around the key and the value are dropped; a '#'
// after the '=' belongs to the value. In a value, \n stands for a line break and \\ for a backslash,
// so a PEM key fits on one line; any other backslash is an error. A key may appear once.
//
// Nothing read from the file is logged or put into an error message.
class SettingsFile {
public:
    static SettingsFile Load(const std::filesystem::path& file);
    static SettingsFile Parse(std::string_view text);

    bool Has(std::string_view key) const;
    // Each throws SettingsError when the key is missing or its value is not of the type.
    const std::string& GetString(std::string_view key) const;
    int GetInt(std::string_view key) const;
    double GetDouble(std::string_view key) const;
    // "true" or "false".
    bool GetBool(std::string_view key) const;

private:
    template <typename T>
    T GetNumber(std::string_view key, const char* complaint) const;

    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace engine

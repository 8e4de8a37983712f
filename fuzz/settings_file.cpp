#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Text.h"
#include "engine/device/SettingsFile.h"
#include "fuzz/FuzzContract.h"

using engine::SettingsError;
using engine::SettingsFile;
using engine::fuzz::Require;

namespace {

bool IsKey(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '.' && c != '_' && c != '-')
            return false;
    }
    return true;
}

// Keys are plain ASCII, so a message that names only lines and keys is printable ASCII; a value's bytes in
// it would show as anything else sooner or later.
bool IsPrintableAscii(std::string_view text) {
    for (char c : text) {
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    return true;
}

// The typed getters either give a value or refuse with SettingsError; nothing else may escape.
void ReadEveryWay(const SettingsFile& settings, std::string_view key) {
    settings.GetString(key);
    try {
        settings.GetInt(key);
    } catch (const SettingsError&) {
    }
    try {
        settings.GetDouble(key);
    } catch (const SettingsError&) {
    }
    try {
        settings.GetBool(key);
    } catch (const SettingsError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    SettingsFile settings;
    try {
        settings = SettingsFile::Parse(text);
    } catch (const SettingsError& e) {
        Require(std::string_view(e.what()).starts_with("settings line "), "a parse error names its line");
        Require(IsPrintableAscii(e.what()), "a parse error shows no value");
        return 0;
    }
    // Every key = value line of an accepted file can be read back by its key.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = engine::TrimBlanks(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
            continue;
        const std::string_view key = engine::TrimBlanks(line.substr(0, equals));
        Require(IsKey(key), "an accepted line has a valid key");
        Require(settings.Has(key), "every key of an accepted file is found");
        ReadEveryWay(settings, key);
    }
    return 0;
}

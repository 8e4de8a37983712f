/*
 * Turns settings text into a map from key to unescaped string and converts values only when they
 * are asked for. Load reads the whole file and hands it to Parse, which stops at the first bad
 * line with a SettingsError. The typed getters all go through GetString, so a missing key fails
 * the same way for each, and a badly typed value surfaces only at its first read.
 */
#include "engine/device/SettingsFile.h"

#include <charconv>
#include <fstream>

#include "engine/core/Text.h"

namespace engine {
namespace {

constexpr std::size_t kMaxFileSize = 1 << 20;

bool IsKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

[[noreturn]] void LineError(std::size_t line, const std::string& what) {
    throw SettingsError("settings line " + std::to_string(line) + ": " + what);
}

std::string Unescape(std::string_view value, std::size_t line) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out.push_back(value[i]);
            continue;
        }
        // A backslash at the very end of the value yields '\0' here and so ends in the error
        // branch.
        char next = i + 1 < value.size() ? value[i + 1] : '\0';
        if (next == 'n') {
            out.push_back('\n');
        } else if (next == '\\') {
            out.push_back('\\');
        } else {
            LineError(line, "a backslash must be followed by n or another backslash");
        }
        // Skips the second character of the pair, so the four characters \\\\n become a backslash,
        // a backslash and the letter n, not a line break.
        ++i;
    }
    return out;
}

std::string KeyError(std::string_view key, const char* what) {
    return "settings: key \"" + std::string(key) + "\" " + what;
}

}  // namespace

SettingsFile SettingsFile::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw SettingsError("settings: cannot open " + file.string());
    std::string text;
    char buffer[4096];
    // The last, shorter block makes read() fail but still leaves bytes behind; gcount() keeps the
    // loop going for them, and the next pass reads 0 and ends it.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked per block so that an oversized file stops early instead of filling memory.
        // Exactly 1048576 bytes still pass.
        if (text.size() > kMaxFileSize)
            throw SettingsError("settings: " + file.string() + " is too large");
    }
    if (in.bad())
        throw SettingsError("settings: cannot read " + file.string());
    return Parse(text);
}

SettingsFile SettingsFile::Parse(std::string_view text) {
    // Drops a UTF-8 byte order mark, which would otherwise count as part of the first key and be
    // refused.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    SettingsFile settings;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Accepts files with CRLF line ends.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        line = TrimBlanks(line);
        if (line.empty() || line.front() == '#')
            continue;
        // Only the first '=' separates, so "a = b=c" gives key "a" and value "b=c".
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            LineError(lineNumber, "expected key = value (write a line break inside a value as \\n)");
        }
        std::string_view key = TrimBlanks(line.substr(0, equals));
        if (key.empty())
            LineError(lineNumber, "the key is empty");
        for (char c : key) {
            if (!IsKeyCharacter(c))
                LineError(lineNumber, "a key may hold only letters, digits, '.', '_' and '-'");
        }
        // Trimming comes before unescaping, so a line break written as \n at the end of a value is
        // kept.
        std::string value = Unescape(TrimBlanks(line.substr(equals + 1)), lineNumber);
        if (!settings.values_.emplace(std::string(key), std::move(value)).second) {
            LineError(lineNumber, "key \"" + std::string(key) + "\" appears a second time");
        }
    }
    return settings;
}

bool SettingsFile::Has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// The reference points into values_, so it must not outlive this object.
const std::string& SettingsFile::GetString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        throw SettingsError(KeyError(key, "is missing"));
    return it->second;
}

int SettingsFile::GetInt(std::string_view key) const {
    return GetNumber<int>(key, "is not a whole number");
}

double SettingsFile::GetDouble(std::string_view key) const {
    return GetNumber<double>(key, "is not a number");
}

template <typename T>
T SettingsFile::GetNumber(std::string_view key, const char* complaint) const {
    const std::string& text = GetString(key);
    T value{};
    // from_chars ignores the C locale and skips neither leading blanks nor a '+'. Comparing end
    // with the end of the text refuses trailing characters: "12px" parses as 12 but stops at 'p'.
    // A number too large for T sets error and gets the same complaint.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw SettingsError(KeyError(key, complaint));
    }
    return value;
}

bool SettingsFile::GetBool(std::string_view key) const {
    const std::string& text = GetString(key);
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    throw SettingsError(KeyError(key, "is neither true nor false"));
}

}  // namespace engine

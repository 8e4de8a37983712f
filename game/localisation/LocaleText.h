#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/localisation/AFArgument.h"

// The pieces of reading a locale file and formatting its plain texts, apart from the table itself.
namespace LocaleText {

// One entry of a locale file as read: its key and raw value (after the first "=").
struct Line {
    std::string_view key;
    std::string_view value;
};

// Calls `onLine` for every entry of a locale text in file order: carriage returns dropped, lines
// split at line feeds, leading blanks removed, "#" lines and lines without "=" skipped, the key's
// trailing blanks removed, the value kept as it stands. The line's views are valid only during its call.
void ForEachLine(std::string_view data, const std::function<void(const Line&)>& onLine);

// A plain value with its escapes applied: "{NL}" a line feed, then "{+}" a plus, then "{NOTEXT}" nothing.
std::string Unescape(std::string_view value);

// A template value "{AF:names}body": the names split at every "," verbatim, and the body. None when the
// value is not a template; a value that begins "{AF:" without a "}" gives a header with no body.
struct TemplateHeader {
    std::vector<std::string> names;
    std::string_view body;
    bool complete = false;
};
std::optional<TemplateHeader> ReadTemplateHeader(std::string_view value);

// Positional formatting of a plain text: "{n}" (with an optional ",alignment" and ":format") is
// argument n in its default text form, padded to the alignment's width (right-aligned when positive);
// "{{" and "}}" are single braces. None when the pattern is malformed or names a missing argument.
std::optional<std::string> FormatPositional(std::string_view pattern,
                                            std::span<const Quorvel::AdvancedFormat::AFArgument> args);

}  // namespace LocaleText

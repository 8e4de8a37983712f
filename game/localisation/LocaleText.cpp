/*
 * Splits locale text into entries, recognises template values, and formats plain texts, keeping no
 * state between calls. The parsing helpers share a position passed by reference and leave it at
 * the next unread character when they succeed. Any failure while formatting drops the output built
 * so far and gives an empty optional.
 */
#include "game/localisation/LocaleText.h"

#include <cstddef>

#include "engine/core/Utf8.h"

namespace LocaleText {
namespace {

using Quorvel::AdvancedFormat::AFArgument;

constexpr std::string_view kTemplatePrefix = "{AF:";
// Wider alignments are refused: no locale text pads further, and a downloaded one must not make
// megabytes out of a few bytes.
constexpr long kMaxAlignment = 1000;
// Together with the check after each digit in ReadNumber, this keeps the value far from
// overflowing a long, however many digits a pattern has.
constexpr long kMaxArgumentIndex = 1000000;

// The white space that a text-trimming reader removes: ASCII blanks and controls, and the Unicode
// space separators.
bool IsWhiteSpace(char32_t c) {
    switch (c) {
        case U' ':
        case U'\t':
        case U'\n':
        case U'\v':
        case U'\f':
        case U'\r':
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

std::string_view TrimStart(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Decoding moves a copy of the position, so the character that stops the trimming stays in
        // the text. Invalid bytes stop it too.
        std::size_t next = pos;
        char32_t c = 0;
        if (!engine::DecodeUtf8(text, next, c) || !IsWhiteSpace(c))
            break;
        pos = next;
    }
    return text.substr(pos);
}

// Scans forwards, because UTF-8 characters differ in length, and remembers the end of the last
// character to keep. "a b  " ends at 3; a text of white space alone ends at 0. Invalid bytes count
// as text.
std::string_view TrimEnd(std::string_view text) {
    std::size_t end = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = 0;
        const bool valid = engine::DecodeUtf8(text, pos, c);
        if (!valid || !IsWhiteSpace(c))
            end = pos;
    }
    return text.substr(0, end);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Goes on after the inserted text, so a replacement is not searched again. `from` must not
        // be empty, as it would match at every position.
        pos += to.size();
    }
}

// Alignment is measured in characters, not bytes, so a three-byte Chinese character takes one
// place of the width.
std::size_t CodePoints(std::string_view text) {
    std::size_t count = 0;
    std::size_t pos = 0;
    char32_t c = 0;
    while (pos < text.size()) {
        engine::DecodeUtf8(text, pos, c);
        ++count;
    }
    return count;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void SkipBlanks(std::string_view pattern, std::size_t& pos) {
    while (pos < pattern.size() && pattern[pos] == ' ')
        ++pos;
}

// Reads decimal digits up to `limit`; false when there are none or the value passes the limit.
bool ReadNumber(std::string_view pattern, std::size_t& pos, long limit, long& value) {
    if (pos >= pattern.size() || !IsDigit(pattern[pos]))
        return false;
    value = 0;
    while (pos < pattern.size() && IsDigit(pattern[pos])) {
        value = value * 10 + (pattern[pos] - '0');
        // Gives up with the position in the middle of the number; callers then refuse the whole
        // pattern.
        if (value > limit)
            return false;
        ++pos;
    }
    return true;
}

// One placeholder after its "{": appends the argument's text and moves past the closing "}".
bool FormatPlaceholder(std::string_view pattern, std::size_t& pos, std::span<const AFArgument> args,
                       std::string& out) {
    long index = 0;
    // The index must be read before the size test, which relies on the number being set and not
    // negative.
    if (!ReadNumber(pattern, pos, kMaxArgumentIndex, index) || static_cast<std::size_t>(index) >= args.size())
        return false;
    SkipBlanks(pattern, pos);
    long width = 0;
    bool leftAligned = false;
    if (pos < pattern.size() && pattern[pos] == ',') {
        ++pos;
        SkipBlanks(pattern, pos);
        if (pos < pattern.size() && pattern[pos] == '-') {
            leftAligned = true;
            ++pos;
        }
        if (!ReadNumber(pattern, pos, kMaxAlignment, width))
            return false;
        SkipBlanks(pattern, pos);
    }
    if (pos < pattern.size() && pattern[pos] == ':') {
        // The format specifier is read past; arguments show in their default text form.
        while (pos < pattern.size() && pattern[pos] != '}') {
            // An opening brace inside a specifier makes the pattern malformed; the first "}" ends
            // it.
            if (pattern[pos] == '{')
                return false;
            ++pos;
        }
    }
    if (pos >= pattern.size() || pattern[pos] != '}')
        return false;
    ++pos;
    const std::string text = args[static_cast<std::size_t>(index)].ToText();
    const std::size_t length = CodePoints(text);
    // The comparison guards the unsigned subtraction, which would wrap for a text longer than the
    // width. "{0,4}" with "ab" gives two blanks and "ab"; "{0,-4}" puts the blanks after it.
    const std::string padding(length < static_cast<std::size_t>(width) ? width - length : 0, ' ');
    out += leftAligned ? text + padding : padding + text;
    return true;
}

}  // namespace

void ForEachLine(std::string_view data, const std::function<void(const Line&)>& onLine) {
    // A byte-order mark is part of the encoding, not of the first key.
    if (data.starts_with("\xEF\xBB\xBF"))
        data.remove_prefix(3);
    // Dropping carriage returns needs a copy, and the views passed to onLine point into it.
    std::string text(data);
    std::erase(text, '\r');
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = TrimStart(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // Tested after trimming, so an indented "#" line is skipped as well.
        if (line.starts_with('#'))
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        // Only the first "=" splits: "a=b=c" has the key "a" and the value "b=c".
        onLine(Line{TrimEnd(line.substr(0, equals)), line.substr(equals + 1)});
    }
}

std::string Unescape(std::string_view value) {
    std::string text(value);
    ReplaceAll(text, "{NL}", "\n");
    ReplaceAll(text, "{+}", "+");
    ReplaceAll(text, "{NOTEXT}", "");
    return text;
}

// The body is a view into `value`, which must outlive the header.
std::optional<TemplateHeader> ReadTemplateHeader(std::string_view value) {
    if (!value.starts_with(kTemplatePrefix))
        return std::nullopt;
    TemplateHeader header;
    const std::size_t close = value.find('}');
    if (close == std::string_view::npos)
        return header;
    std::string_view names = value.substr(kTemplatePrefix.size(), close - kTemplatePrefix.size());
    for (;;) {
        const std::size_t comma = names.find(',');
        // "{AF:a,b}x" gives the names a and b and the body "x"; "{AF:}x" gives one empty name.
        header.names.emplace_back(names.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        names.remove_prefix(comma + 1);
    }
    header.body = value.substr(close + 1);
    header.complete = true;
    return header;
}

std::optional<std::string> FormatPositional(std::string_view pattern, std::span<const AFArgument> args) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const char c = pattern[pos];
        if (c == '{' || c == '}') {
            // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and
            // reads no argument.
            if (pos + 1 < pattern.size() && pattern[pos + 1] == c) {
                out += c;
                pos += 2;
                continue;
            }
            if (c == '}')
                return std::nullopt;
            ++pos;
            if (!FormatPlaceholder(pattern, pos, args, out))
                return std::nullopt;
            continue;
        }
        out += c;
        ++pos;
    }
    return out;
}

}  // namespace LocaleText

/*
 * Compares and validates account text by ASCII rules alone, independent of locale. Addresses are
 * matched by lowering both sides, and the two validators only say yes or no without changing their
 * input.
 */
#include "standin/AccountText.h"

#include <vector>

namespace standin {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLabelChar(char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-';
}

// Code points of UTF-8 text; a stray continuation byte counts as one, so nothing is skipped.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

}  // namespace

// Bytes outside A to Z stay as they are, so UTF-8 sequences survive and the result matches
// SQLite's NOCASE, which also folds only ASCII letters.
std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool SameAddress(std::string_view a, std::string_view b) {
    return LowerAscii(a) == LowerAscii(b);
}

bool IsEmailAddress(std::string_view text) {
    if (text.size() > 254)
        return false;
    const std::size_t at = text.find('@');
    // Exactly one @ is allowed, and not in first place. This also turns away empty text, so
    // reading text[0] below is valid.
    if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
        return false;
    if (!(IsAsciiLetter(text[0]) || IsAsciiDigit(text[0]) || text[0] == '_'))
        return false;
    for (char c : text.substr(0, at)) {
        if (!(IsAsciiLetter(c) || IsAsciiDigit(c) || c == '.' || c == '_' || c == '-' || c == '+'))
            return false;
    }
    std::vector<std::string_view> labels;
    std::string_view domain = text.substr(at + 1);
    while (true) {
        const std::size_t dot = domain.find('.');
        // The domain mail.example.com yields mail, example and com. A trailing dot leaves an empty
        // last label, which the length check on top refuses.
        labels.push_back(domain.substr(0, dot));
        if (dot == std::string_view::npos)
            break;
        domain.remove_prefix(dot + 1);
    }
    if (labels.size() < 2)
        return false;
    // This loop covers the labels before the last, which has stricter rules of its own: letters
    // only, 2 to 14 of them.
    for (std::size_t i = 0; i + 1 < labels.size(); ++i) {
        if (labels[i].size() < 2 || labels[i].front() == '-')
            return false;
        for (char c : labels[i]) {
            if (!IsLabelChar(c))
                return false;
        }
    }
    const std::string_view top = labels.back();
    if (top.size() < 2 || top.size() > 14)
        return false;
    for (char c : top) {
        if (!IsAsciiLetter(c))
            return false;
    }
    return true;
}

bool IsStrongPassword(std::string_view text) {
    const std::size_t length = CharacterCount(text);
    bool lower = false, upper = false, digit = false;
    // Bytes of non-ASCII characters set none of the flags, so an accented capital does not count
    // as upper case.
    for (char c : text) {
        lower = lower || (c >= 'a' && c <= 'z');
        upper = upper || (c >= 'A' && c <= 'Z');
        digit = digit || IsAsciiDigit(c);
    }
    return length >= 7 && length <= 24 && lower && upper && digit;
}

}  // namespace standin

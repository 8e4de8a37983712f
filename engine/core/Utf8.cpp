/*
 * Converts between UTF-8 bytes and code points, and cleans or flattens whole texts. DecodeUtf8 is
 * the one validating reader: ReplaceInvalidUtf8 and Utf8ToAscii loop over it until pos reaches the
 * end, which works because each call moves pos on by at least one byte, even on failure.
 */
#include "engine/core/Utf8.h"

namespace engine {
namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC splits into 2, 2 and 0x2C, giving the bytes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The caller must keep pos below text.size(), as the first byte is read unchecked. codePoint is
// written only on success.
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& codePoint) {
    auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        codePoint = lead;
        ++pos;
        return true;
    }
    int length = 0;
    // The allowed range of the second byte excludes overlong forms, surrogates and values past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        // A stray continuation byte, C0, C1 or anything from F5 up can start no valid sequence, so
        // it is skipped alone.
        ++pos;
        return false;
    }
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and
    // 4.
    char32_t cp = lead & (0xFF >> (length + 1));
    std::size_t next = pos + 1;
    for (int k = 1; k < length; ++k, ++next) {
        if (next >= text.size()) {
            pos = next;
            return false;
        }
        auto c = static_cast<unsigned char>(text[next]);
        bool ok = k == 1 ? (c >= low && c <= high) : IsContinuation(c);
        if (!ok) {
            // The offending byte is not consumed, as it may start the next character: E2 82 41
            // gives one failure and then "A".
            pos = next;
            return false;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    pos = next;
    codePoint = cp;
    return true;
}

std::string ReplaceInvalidUtf8(std::string_view text) {
    std::string out;
    // Only a first guess: U+FFFD takes three bytes, so replacing single bad bytes can make the
    // result longer than the input.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t start = pos;
        char32_t cp = 0;
        if (DecodeUtf8(text, pos, cp)) {
            out.append(text.substr(start, pos - start));
        } else {
            AppendUtf8(out, 0xFFFD);
        }
    }
    return out;
}

std::string Utf8ToAscii(std::string_view text, char replacement) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        if (!DecodeUtf8(text, pos, cp)) {
            out.push_back(replacement);
        } else if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else {
            out.push_back(replacement);
            // Such a character is a surrogate pair in UTF-16, hence a second replacement.
            if (cp >= 0x10000)
                out.push_back(replacement);
        }
    }
    return out;
}

}  // namespace engine

/*
 * Feeds a table of byte strings to ReplaceInvalidUtf8 and Utf8ToAscii and compares both results
 * with expected text. Valid UTF-8 must leave the first call unchanged, while bad bytes become
 * U+FFFD. The second keeps ASCII and writes question marks for the rest.
 */
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    std::string input;
    std::string replaced;
    std::string ascii;
    // Shows a failing case as hex, since its bytes may not print. The unsigned loop variable keeps
    // b >> 4 within 0 to 15.
    friend void PrintTo(const Utf8Case& c, std::ostream* os) {
        for (unsigned char b : c.input)
            *os << "0123456789abcdef"[b >> 4] << "0123456789abcdef"[b & 15];
    }
};

class Utf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, ReplacesWhatIsNotUtf8) {
    EXPECT_EQ(engine::ReplaceInvalidUtf8(GetParam().input), GetParam().replaced);
    EXPECT_EQ(engine::Utf8ToAscii(GetParam().input), GetParam().ascii);
}

// A truncated sequence counts as one error, so E4 BD gives one replacement, while C0 AF gives two
// and ED A0 80 three.
const std::string kReplacement = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Test,
    testing::Values(Utf8Case{"plain text", "plain text", "plain text"},
                    Utf8Case{"caf\xC3\xA9", "caf\xC3\xA9", "caf?"},
                    Utf8Case{"\xE4\xBD\xA0\xE5\xA5\xBD", "\xE4\xBD\xA0\xE5\xA5\xBD", "??"},
                    // Beyond the BMP: two UTF-16 units, two replacement bytes.
                    Utf8Case{"a\xF0\x9F\x8E\xB5z", "a\xF0\x9F\x8E\xB5z", "a??z"},
                    // A lone continuation byte, a truncated sequence, an overlong form, a surrogate.
                    Utf8Case{"a\x80z", "a" + kReplacement + "z", "a?z"},
                    Utf8Case{"a\xE4\xBDz", "a" + kReplacement + "z", "a?z"},
                    Utf8Case{"\xC0\xAF", kReplacement + kReplacement, "??"},
                    Utf8Case{"\xED\xA0\x80", kReplacement + kReplacement + kReplacement, "???"},
                    Utf8Case{"end\xE4", "end" + kReplacement, "end?"}));

}  // namespace

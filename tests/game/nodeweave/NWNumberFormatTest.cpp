/*
 * Feeds NWFormatNumber pairs of a value and a pattern and compares the text it gives character by
 * character. Floats and ints have a table each, because whole numbers bring edge cases of their
 * own. A new rule of the format is pinned by adding a row to the right table.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/nodeweave/NWNumberFormat.h"

namespace {

struct FloatCase {
    std::string pattern;
    float value;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FloatCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << "`" << c.pattern << "` " << c.value;
}

class NWFloatFormatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(NWFloatFormatTest, GivesTheKnownText) {
    EXPECT_EQ(NWFormatNumber(GetParam().value, GetParam().pattern), GetParam().text)
        << "`" << GetParam().pattern << "` " << GetParam().value;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Halves round away from zero: 2.5 gives `3` and -2.5 gives `-3`. A result that rounds to zero
// loses its sign, so -0.04 with `F1` is `0.0`. `P` multiplies by 100 first, `F` alone means two
// decimals, and `D3` rounds 7.6 to 8 before padding. NaN and the infinities ignore the pattern.
// The largest float is written with its exact digits, not as its shortest form padded with zeros.
INSTANTIATE_TEST_SUITE_P(
    Patterns, NWFloatFormatTest,
    ::testing::Values(
        FloatCase{"", 3.5f, "3.5"}, FloatCase{"", 1, "1"}, FloatCase{"", -0.25f, "-0.25"},
        FloatCase{"", 0.1f, "0.1"}, FloatCase{"F2", 3.14159f, "3.14"}, FloatCase{"F", 2, "2.00"},
        FloatCase{"f1", 2.25f, "2.3"}, FloatCase{"F0", 2.5f, "3"}, FloatCase{"F0", -2.5f, "-3"},
        // The shortest decimal form is 2.675, though the float lies just below it.
        FloatCase{"F2", 2.675f, "2.68"}, FloatCase{"F2", 9.999f, "10.00"}, FloatCase{"F1", -0.04f, "0.0"},
        FloatCase{"F3", 1e-7f, "0.000"}, FloatCase{"N1", 1234.56f, "1,234.6"},
        FloatCase{"N0", -1234567, "-1,234,567"}, FloatCase{"N0", 999.5f, "1,000"},
        FloatCase{"D3", 7.6f, "008"}, FloatCase{"P1", 0.125f, "12.5 %"}, FloatCase{"P0", 0.5f, "50 %"},
        FloatCase{"P2", 1.5f, "150.00 %"}, FloatCase{"0.00", 1.5f, "1.50"}, FloatCase{"#.##", 0.5f, ".5"},
        FloatCase{"0.##", 2, "2"}, FloatCase{"0.0#", 1.256f, "1.26"},
        FloatCase{"#,##0.0 pts", 12345.67f, "12,345.7 pts"}, FloatCase{"x 000", 5, "x 005"},
        FloatCase{"Lv.0", 12, "Lv.12"}, FloatCase{"%", 1, "%"}, FloatCase{"F2", kNaN, "NaN"},
        FloatCase{"", kInf, "Infinity"}, FloatCase{"0.0", -kInf, "-Infinity"},
        FloatCase{"F2", 3.4028235e38f, "340282346638528859811704183484516925440.00"}));

struct IntCase {
    std::string pattern;
    int value;
    std::string text;
};

// Overloaded for IntCase beside the one for FloatCase; the argument type picks which one runs.
void PrintTo(const IntCase& c, std::ostream* os) {
    *os << "`" << c.pattern << "` " << c.value;
}

class NWIntFormatTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(NWIntFormatTest, GivesTheKnownText) {
    EXPECT_EQ(NWFormatNumber(GetParam().value, GetParam().pattern), GetParam().text) << GetParam().pattern;
}

// The sign does not count towards the width, so -7 with `D3` is `-007`. `#` shows nothing for zero
// while `0` shows the digit. The smallest int is written as a subtraction because 2147483648 does
// not fit an int; its positive counterpart doesn't either, so a formatter that negates in int
// would overflow on this row.
INSTANTIATE_TEST_SUITE_P(Patterns, NWIntFormatTest,
                         ::testing::Values(IntCase{"", 42, "42"}, IntCase{"", -7, "-7"},
                                           IntCase{"D5", 42, "00042"}, IntCase{"D3", -7, "-007"},
                                           IntCase{"N0", 1234567, "1,234,567"}, IntCase{"F1", 3, "3.0"},
                                           IntCase{"00", 7, "07"}, IntCase{"#", 0, ""}, IntCase{"0", 0, "0"},
                                           IntCase{"N0", -2147483647 - 1, "-2,147,483,648"}));

}  // namespace

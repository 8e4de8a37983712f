/*
 * Checks the plain texts that stand for bools, ints and floats in a save, and which texts the
 * parsers take back. Formatting gives the shortest text that still identifies the value. Parsing
 * returns an optional that stays empty when the text as a whole is not a number in range, though
 * blanks around it are ignored.
 */
#include "game/frame/SaveValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Fixed spellings matter because they end up in saved data. 0.1f is written as 0.1 and not with
// the digits of its exact binary value, while 7.9444447f needs all eight digits.
TEST(SaveValueTextTest, WritesPlainShortestTexts) {
    EXPECT_EQ(FormatBool(true), "True");
    EXPECT_EQ(FormatBool(false), "False");
    EXPECT_EQ(FormatInt(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(FormatInt(1234567), "1234567");
    EXPECT_EQ(FormatFloat(3.5f), "3.5");
    EXPECT_EQ(FormatFloat(1.0f), "1");
    EXPECT_EQ(FormatFloat(0.1f), "0.1");
    EXPECT_EQ(FormatFloat(-0.0f), "-0");
    EXPECT_EQ(FormatFloat(7.9444447f), "7.9444447");
}

struct IntCase {
    const char* text;
    // Empty when the text must be refused.
    std::optional<int> value;
    friend void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ParseIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(ParseIntTest, ReadsSignedDecimal) {
    EXPECT_EQ(ParseInt(GetParam().text), GetParam().value);
}

// 2147483648 is one above the largest int and is refused, not wrapped or clamped. A plus sign is
// accepted, but only one sign and only before digits.
INSTANTIATE_TEST_SUITE_P(Texts, ParseIntTest,
                         testing::Values(IntCase{"42", 42}, IntCase{" -42 ", -42}, IntCase{"+7", 7},
                                         IntCase{"-2147483648", -2147483647 - 1}, IntCase{"2147483648", {}},
                                         IntCase{"", {}}, IntCase{"+", {}}, IntCase{"+-1", {}},
                                         IntCase{"1 2", {}}, IntCase{"1,000", {}}, IntCase{"0x10", {}},
                                         IntCase{"3.0", {}}));

struct FloatCase {
    const char* text;
    std::optional<float> value;
    friend void PrintTo(const FloatCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ParseFloatTest : public testing::TestWithParam<FloatCase> {};

TEST_P(ParseFloatTest, ReadsDecimalAndExponentForms) {
    // Compares exactly, without a tolerance, so parsing must round to the nearest float.
    EXPECT_EQ(ParseFloat(GetParam().text), GetParam().value);
}

// 1e50 exceeds the largest float, about 3.4e38, and is refused, although infinity can be written
// by name. The decimal sign is a point in any case, so "3,5" fails.
INSTANTIATE_TEST_SUITE_P(Texts, ParseFloatTest,
                         testing::Values(FloatCase{"3.5", 3.5f}, FloatCase{" 1 ", 1.0f},
                                         FloatCase{"+2.25", 2.25f}, FloatCase{"-1e-3", -0.001f},
                                         FloatCase{"1E+20", 1e20f}, FloatCase{".5", 0.5f},
                                         FloatCase{"inf", std::numeric_limits<float>::infinity()},
                                         FloatCase{"-Infinity", -std::numeric_limits<float>::infinity()},
                                         FloatCase{"", {}}, FloatCase{"3,5", {}}, FloatCase{"1e50", {}},
                                         FloatCase{"abc", {}}, FloatCase{"2.5f", {}}));

// Kept out of the table because NaN does not compare equal to itself.
TEST(SaveValueTextTest, ReadsNan) {
    EXPECT_TRUE(std::isnan(*ParseFloat("NaN")));
}

}  // namespace

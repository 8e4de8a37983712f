/*
 * Checks the two readings of a template argument: the text it inserts and the number a condition
 * compares. One table covers each kind of value, and a separate test tells a null string from an
 * absent argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "game/localisation/AFArgument.h"

namespace {

using Quorvel::AdvancedFormat::AFArgument;

struct ArgumentCase {
    const char* name;
    AFArgument argument;
    const char* text;
    float number;
};

class AFArgumentTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(AFArgumentTest, HasItsDefaultTextAndConditionValue) {
    const ArgumentCase& c = GetParam();
    EXPECT_EQ(c.argument.ToText(), c.text);
    // Compared exactly: the value must be the nearest float, not merely a close one.
    EXPECT_EQ(c.argument.ToNumber(), c.number);
}

// Integers keep every digit as text but round as numbers: 9007199254740993 is 2^53 + 1 and reads
// as 2^53, and the largest unsigned value reads as 2^64. Text that parses as a number, blanks
// around it included, gives that number. Other text counts as 1, even a lone blank or "1,5", and
// only the empty text as 0. An object counts as 1 even when its text is empty.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AFArgumentTest,
    testing::Values(ArgumentCase{"Absent", AFArgument(), "", 0.0f},
                    ArgumentCase{"Int", AFArgument(42), "42", 42.0f},
                    ArgumentCase{"NegativeInt", AFArgument(-7), "-7", -7.0f},
                    ArgumentCase{"LargeInt", AFArgument(INT64_C(9007199254740993)), "9007199254740993",
                                 9007199254740992.0f},
                    ArgumentCase{"Unsigned", AFArgument(UINT64_C(18446744073709551615)),
                                 "18446744073709551615", 18446744073709551616.0f},
                    ArgumentCase{"WholeFloat", AFArgument(3.0f), "3", 3.0f},
                    ArgumentCase{"Float", AFArgument(1.5f), "1.5", 1.5f},
                    ArgumentCase{"Double", AFArgument(0.1), "0.1", 0.1f},
                    ArgumentCase{"True", AFArgument(true), "True", 1.0f},
                    ArgumentCase{"False", AFArgument(false), "False", 0.0f},
                    ArgumentCase{"EmptyText", AFArgument(""), "", 0.0f},
                    ArgumentCase{"WordText", AFArgument("abc"), "abc", 1.0f},
                    ArgumentCase{"ZeroText", AFArgument("0"), "0", 0.0f},
                    ArgumentCase{"NumberText", AFArgument(" 12.5 "), " 12.5 ", 12.5f},
                    ArgumentCase{"NegativeText", AFArgument("-3"), "-3", -3.0f},
                    ArgumentCase{"BlankText", AFArgument(" "), " ", 1.0f},
                    ArgumentCase{"CommaDecimalText", AFArgument("1,5"), "1,5", 1.0f},
                    ArgumentCase{"OtherObject", AFArgument(AFArgument::Object{"Card#3"}), "Card#3", 1.0f},
                    ArgumentCase{"EmptyObject", AFArgument(AFArgument::Object{""}), "", 1.0f}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

// A null string has the same text as an absent argument, yet it still counts as given.
TEST(AFArgumentTest, NullCharPointerIsTheEmptyText) {
    // Held in a typed variable so that the argument is built from a const char* and not from a
    // bare nullptr.
    const char* none = nullptr;
    EXPECT_EQ(AFArgument(none).ToText(), "");
    EXPECT_FALSE(AFArgument(none).IsAbsent());
    EXPECT_TRUE(AFArgument().IsAbsent());
}

}  // namespace

/*
 * Compiles message templates and checks the outcome: a fixed text when no argument matters, a
 * getter that builds the text from arguments, or a failure that leaves neither. The table suites
 * for constant, variable and repaired templates go through CompileAndRender, which compiles and
 * renders in one step. The failure table and the tests of lifetime and output handling call
 * AFCompiler::Compile directly, as they need its separate outputs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AFTemplateProbe.h"

namespace {

using aftest::CompileAndRender;
using Quorvel::AdvancedFormat::AFArgument;
using Quorvel::AdvancedFormat::AFCompiler;

struct ConstantCase {
    const char* format;
    const char* text;
};

// Found by googletest through argument lookup, so a failing case is printed as its template
// instead of as raw bytes.
void PrintTo(const ConstantCase& c, std::ostream* os) {
    *os << '"' << c.format << '"';
}

// Templates that need no argument compile to their text, with no getter.
class AFConstantTemplateTest : public testing::TestWithParam<ConstantCase> {};

// The name n is declared so that a template mentioning it in a dropped branch is still a valid
// constant.
TEST_P(AFConstantTemplateTest, FoldsToItsText) {
    const aftest::Outcome out = CompileAndRender(GetParam().format, {"n"});
    EXPECT_TRUE(out.compiled) << out.error;
    EXPECT_TRUE(out.constant);
    EXPECT_EQ(out.text, GetParam().text);
}

// Conditions yield 1 or 0, which explains the chained cases: 3>2>1 becomes 1>1 and is false, 1<2<3
// becomes 1<3 and is true. Negative zero counts as false, and a missing else branch gives empty
// text. Blanks are skipped inside a condition but kept in a branch, hence " yes ". The literal
// tested as tiny, 1e-45, still rounds to the smallest positive float and not to zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, AFConstantTemplateTest,
    testing::Values(
        ConstantCase{"", ""}, ConstantCase{"plain text", "plain text"},
        ConstantCase{"第一行{NL}第二行", "第一行\n第二行"}, ConstantCase{"1{+}1", "1+1"},
        ConstantCase{"\\{n\\}", "{n}"}, ConstantCase{"a\\;b", "a;b"},
        ConstantCase{"back\\\\slash", "back\\slash"}, ConstantCase{"= < > ( ) ! & |", "= < > ( ) ! & |"},
        ConstantCase{"{1?yes;no}", "yes"}, ConstantCase{"{0?yes;no}", "no"}, ConstantCase{"{0?yes}", ""},
        ConstantCase{"{-0?yes;no}", "no"}, ConstantCase{"{2.5?yes;no}", "yes"},
        ConstantCase{"{1>2?a;b}", "b"}, ConstantCase{"{2>=2&1<2?a;b}", "a"},
        ConstantCase{"{1<=0|0!=0?a;b}", "b"},
        // "&" binds tighter than "|": 1 | (0 & 0).
        ConstantCase{"{1|0&0?a;b}", "a"}, ConstantCase{"{(1|0)&0?a;b}", "b"},
        // "!" takes only its operand: (!0) > 1.
        ConstantCase{"{!0>1?a;b}", "b"}, ConstantCase{"{!(0>1)?a;b}", "a"},
        // Comparisons are left-associative: (3 > 2) > 1.
        ConstantCase{"{3>2>1?a;b}", "b"}, ConstantCase{"{1<2<3?a;b}", "a"},
        ConstantCase{"{-1.5<-1?a;b}", "a"}, ConstantCase{"{1=1.0?a;b}", "a"},
        ConstantCase{"{0.1=0.1?a;b}", "a"}, ConstantCase{"{1!=1?a;b}", "b"}, ConstantCase{"{!!2?a;b}", "a"},
        // 16777217 is no single-precision value: it reads as 16777216.
        ConstantCase{"{16777217=16777216?a;b}", "a"},
        // A literal below the smallest float reads as zero.
        ConstantCase{"{0.0000000000000000000000000000000000000000000000001=0?zero;other}", "zero"},
        ConstantCase{"{-0.0000000000000000000000000000000000000000000000001<0?negative;zero}", "zero"},
        ConstantCase{"{0.000000000000000000000000000000000000000000001>0?tiny;zero}", "tiny"},
        ConstantCase{"x{1?{0?a;b}c}y", "xbcy"}, ConstantCase{"{ 1 > 0 ? yes ; no }", " yes "},
        ConstantCase{"{1?a{NL}b;c}", "a\nb"}, ConstantCase{"{1?\\;\\}{+};x}", ";}+"},
        // The unselected branch of a constant condition is never compiled.
        ConstantCase{"{0?{unknown};fine}", "fine"}, ConstantCase{"{1?fine;{unknown}}", "fine"},
        ConstantCase{"{0?{n}x;y}", "y"}));

// Arguments pair with names by position, and there may be fewer arguments than names.
struct RenderCase {
    const char* format;
    std::vector<std::string> names;
    std::vector<AFArgument> args;
    const char* text;
};

void PrintTo(const RenderCase& c, std::ostream* os) {
    *os << '"' << c.format << "\" with " << c.args.size() << " arguments";
}

// Templates that depend on their arguments compile to a getter.
class AFGetterTemplateTest : public testing::TestWithParam<RenderCase> {};

TEST_P(AFGetterTemplateTest, BuildsTheTextFromTheArguments) {
    const RenderCase& c = GetParam();
    const aftest::Outcome out = CompileAndRender(c.format, c.names, c.args);
    EXPECT_TRUE(out.compiled) << out.error;
    // Must hold even when the rendered text looks fixed, such as "[]" for an absent argument.
    EXPECT_FALSE(out.constant);
    EXPECT_EQ(out.text, c.text);
}

const std::vector<std::string> kN = {"n"};

// An absent argument and a list that is too short render alike, as empty text. Blanks inside the
// braces of a substitution are skipped, so { n } is n.
INSTANTIATE_TEST_SUITE_P(
    Substitutions, AFGetterTemplateTest,
    testing::Values(RenderCase{"{n} item{n>1?s}", kN, {1}, "1 item"},
                    RenderCase{"{n} item{n>1?s}", kN, {3}, "3 items"},
                    RenderCase{"{n}", kN, {"文字"}, "文字"}, RenderCase{"{n}", kN, {1.5f}, "1.5"},
                    RenderCase{"{n}", kN, {-2}, "-2"}, RenderCase{"{n}", kN, {true}, "True"},
                    RenderCase{"[{n}]", kN, {AFArgument()}, "[]"}, RenderCase{"[{n}]", kN, {}, "[]"},
                    RenderCase{"{b}{a}{b}", {"a", "b"}, {"x", "y"}, "yxy"},
                    // A name listed twice refers to its first position.
                    RenderCase{"{n}", {"n", "n"}, {"first", "second"}, "first"},
                    RenderCase{"Hi {name}, {n} new {n=1?message;messages}.",
                               {"name", "n"},
                               {"Ada", 1},
                               "Hi Ada, 1 new message."},
                    RenderCase{"Hi {name}, {n} new {n=1?message;messages}.",
                               {"name", "n"},
                               {"Ada", 4},
                               "Hi Ada, 4 new messages."},
                    RenderCase{"{n}{NL}{n}", kN, {7}, "7\n7"}, RenderCase{"<{ n }>", kN, {7}, "<7>"}));

// Arguments are compared by their number: "abc", true and an object count as 1, while false, ""
// and an absent argument count as 0. That is why "abc" satisfies n=1 and fails n>5. In {!a=0?y;n}
// with 5, !a is 0 and equals 0, so y is chosen. In {a|b&c?y;n} with 1, 0, 0 the "&" groups first
// and a alone decides. The double 0.1 matches the literal because both are read in single
// precision.
INSTANTIATE_TEST_SUITE_P(
    Conditions, AFGetterTemplateTest,
    testing::Values(
        RenderCase{"{n > 1 ?many;one}", kN, {2}, "many"}, RenderCase{"{n>1?many;one}", kN, {1}, "one"},
        RenderCase{"{n>5?big;small}", kN, {"10"}, "big"}, RenderCase{"{n>5?big;small}", kN, {"abc"}, "small"},
        RenderCase{"{n=1?one;other}", kN, {"abc"}, "one"}, RenderCase{"{n=1?one;other}", kN, {true}, "one"},
        RenderCase{"{n=0?zero;other}", kN, {false}, "zero"},
        RenderCase{"{n=0?zero;other}", kN, {AFArgument()}, "zero"},
        RenderCase{"{n=0?zero;other}", kN, {}, "zero"},
        RenderCase{"{n=1?one;other}", kN, {AFArgument::Object{"card"}}, "one"},
        RenderCase{"{!n?empty;full}", kN, {""}, "empty"}, RenderCase{"{!n?empty;full}", kN, {"abc"}, "full"},
        RenderCase{"{!n?empty;full}", kN, {"0"}, "empty"}, RenderCase{"{n=2.5?a;b}", kN, {"2.5"}, "a"},
        RenderCase{"{n=0.1?a;b}", kN, {0.1}, "a"}, RenderCase{"{a&b?both;not}", {"a", "b"}, {1, 2}, "both"},
        RenderCase{"{a&b?both;not}", {"a", "b"}, {1, 0}, "not"},
        RenderCase{"{a|b?any;none}", {"a", "b"}, {0, 0}, "none"},
        RenderCase{"{a|b&c?y;n}", {"a", "b", "c"}, {1, 0, 0}, "y"}, RenderCase{"{!a=0?y;n}", {"a"}, {5}, "y"},
        RenderCase{"{1<n?y;n}", kN, {2}, "y"}, RenderCase{"{n>=3&n<=5?in;out}", kN, {3}, "in"},
        RenderCase{"{n>=3&n<=5?in;out}", kN, {6}, "out"}, RenderCase{"{n!=0?[{n}];none}", kN, {9}, "[9]"},
        RenderCase{"{n?a{m?b;c}d;e}", {"n", "m"}, {1, 0}, "acd"},
        RenderCase{"{n?a{m?b;c}d;e}", {"n", "m"}, {0, 1}, "e"},
        // A variable condition without an else branch gives nothing when false.
        RenderCase{"<{n?x}>", kN, {0}, "<>"},
        // A constant test inside a variable template folds away.
        RenderCase{"{1?{n};never} {0&n?never;ok}", kN, {4}, "4 ok"}));

// One getter is called with different arguments in turn, so nothing from the compile or an earlier
// call may stick.
TEST(AFCompilerTest, ArgumentsAreReadAtEachCall) {
    std::optional<std::string> result;
    Quorvel::AdvancedFormat::AFGetter getter;
    const std::vector<std::string> names = {"n"};
    ASSERT_TRUE(AFCompiler::Compile("{n}x{n>1?s}", names, result, getter));
    // The template depends on n, so there is no fixed text and the getter is set instead.
    ASSERT_FALSE(result);
    ASSERT_TRUE(getter);
    const std::vector<AFArgument> one = {1}, two = {2};
    EXPECT_EQ(getter(one), "1x");
    EXPECT_EQ(getter(two), "2xs");
    // Without arguments n is empty as text and 0 as a number, so only the literal x remains.
    EXPECT_EQ(getter({}), "x");
}

// The format and the names are changed and then destroyed before the getter is called. A getter
// that kept views into either would read changed or freed memory.
TEST(AFCompilerTest, TheGetterOwnsWhatItNeeds) {
    Quorvel::AdvancedFormat::AFGetter getter;
    {
        std::optional<std::string> result;
        std::string format = "前綴 {count} 後綴{count>1?們;}";
        std::vector<std::string> names = {"count"};
        ASSERT_TRUE(AFCompiler::Compile(format, names, result, getter));
        // Overwrites every byte at the same length, so a text still tied to the source would show
        // x's even before the string is destroyed.
        format.assign(format.size(), 'x');
        names.clear();
    }
    const std::vector<AFArgument> args = {2};
    EXPECT_EQ(getter(args), "前綴 2 後綴們");
}

// Both outputs start out filled, and each compile has to clear the one it does not set. The three
// calls cover a getter result, a fixed text and a failure, reusing the same variables so that a
// leftover from the previous call would show.
TEST(AFCompilerTest, OutputsAreResetBeforeEachCompile) {
    std::optional<std::string> result = "stale";
    Quorvel::AdvancedFormat::AFGetter getter = [](Quorvel::AdvancedFormat::AFArguments) { return "stale"; };
    const std::vector<std::string> names = {"n"};
    ASSERT_TRUE(AFCompiler::Compile("{n}", names, result, getter));
    EXPECT_FALSE(result);
    ASSERT_TRUE(AFCompiler::Compile("text", names, result, getter));
    EXPECT_EQ(result, "text");
    EXPECT_FALSE(getter);
    EXPECT_FALSE(AFCompiler::Compile("{zz}", names, result, getter));
    EXPECT_FALSE(result);
    EXPECT_FALSE(getter);
}

// The error is a part of the message to look for, not the whole text. The format is a std::string
// because some cases are built at run time.
struct FailureCase {
    const char* name;
    std::string format;
    std::vector<std::string> names;
    const char* error;
};

class AFCompileFailureTest : public testing::TestWithParam<FailureCase> {};

// The error output is an optional last argument; the calls in other tests leave it out.
TEST_P(AFCompileFailureTest, FailsWithNeitherTextNorGetter) {
    const FailureCase& c = GetParam();
    std::optional<std::string> result;
    Quorvel::AdvancedFormat::AFGetter getter;
    std::string error;
    EXPECT_FALSE(AFCompiler::Compile(c.format, c.names, result, getter, &error));
    EXPECT_FALSE(result);
    EXPECT_FALSE(getter);
    // The full message is printed when the expected part is missing from it.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
}

// Gives an empty string when times is zero or negative.
std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A selected constant branch is compiled, so an unknown name there fails, while one in a dropped
// branch does not. With a variable condition both branches are compiled and both must be valid.
// The negative number lies exactly halfway between the largest float and 2^128 in size, and
// rounding takes it out of range. The deep cases stay well below the length limit, so it is the
// nesting limit that stops them. A flat chain of "&" counts as nesting too, because each operator
// takes the previous result as its left operand.
INSTANTIATE_TEST_SUITE_P(
    Templates, AFCompileFailureTest,
    testing::Values(
        FailureCase{"UnknownSubstitution", "a {x} b", kN, "unknown name \"x\""},
        FailureCase{"UnknownInCondition", "{x>1?a}", kN, "unknown name \"x\""},
        FailureCase{"UnknownInSelectedConstantBranch", "{1?{x}}", kN, "unknown name \"x\""},
        FailureCase{"UnknownInEitherVariableBranch", "{n?ok;{x}}", kN, "unknown name \"x\""},
        FailureCase{"UnknownDeepInside", "{n?{n?{n?{x}}}}", kN, "unknown name \"x\""},
        FailureCase{"NoNames", "{n}", {}, "unknown name \"n\""},
        // Blanks are skipped in a template, so a name listed with a blank is never matched.
        FailureCase{"NameWithBlank", "{ b}", {"a", " b"}, "unknown name \"b\""},
        FailureCase{"NumberPastFloat", "{999999999999999999999999999999999999999999?a}", kN,
                    "unreadable number"},
        FailureCase{"NegativeNumberPastFloat", "{n<-340282356779733661637539395458142568448.0?a}", kN,
                    "unreadable number"},
        FailureCase{"TooLong", std::string(AFCompiler::kMaxFormatLength + 1, 'a'), kN,
                    "longer than 65536 bytes"},
        FailureCase{"DeepConditions", Repeat("{1?", 400) + "x" + Repeat("}", 400), kN, "nested more than"},
        FailureCase{"DeepParentheses", "{" + Repeat("(", 5000) + "1" + Repeat(")", 5000) + "?a}", kN,
                    "nested more than"},
        FailureCase{"DeepNegations", "{" + Repeat("!", 5000) + "n?a}", kN, "nested more than"},
        FailureCase{"LongOperatorChain", "{n" + Repeat("&n", 5000) + "?a}", kN, "nested more than"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The counterpart to the failure cases: 40 nested conditions and 60 chained operators compile,
// where 400 and 5000 are refused.
TEST(AFCompilerTest, ModerateNestingAndLengthStillCompile) {
    // Every level tests n, which is 1, so each condition passes and the innermost x comes through.
    const aftest::Outcome nested = CompileAndRender(Repeat("{n?", 40) + "x" + Repeat("}", 40), kN, {1});
    EXPECT_TRUE(nested.compiled) << nested.error;
    EXPECT_EQ(nested.text, "x");

    const aftest::Outcome chain = CompileAndRender("{n" + Repeat("&n", 60) + "?all}", kN, {1});
    EXPECT_TRUE(chain.compiled) << chain.error;
    EXPECT_EQ(chain.text, "all");

    // Exactly the maximum length, which is still accepted; the failure table uses one byte more.
    const std::string longest(AFCompiler::kMaxFormatLength, 'a');
    const aftest::Outcome plain = CompileAndRender(longest, kN);
    EXPECT_TRUE(plain.compiled) << plain.error;
    EXPECT_EQ(plain.text, longest);
}

// The byte C3 opens a two-byte sequence that the brace cuts off, and FF is never valid, so each
// becomes EF BF BD. The bytes EF BB BF form a valid character and are kept, even in the middle of
// the text. The C3 A9 in the result is the argument é, untouched.
TEST(AFCompilerTest, MalformedUtf8BecomesReplacementCharacters) {
    const aftest::Outcome out = CompileAndRender("caf\xC3{n}\xFF\xEF\xBB\xBF!", kN, {"é"});
    EXPECT_TRUE(out.compiled);
    EXPECT_EQ(out.text, "caf\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD\xEF\xBB\xBF!");
}

// Syntax errors never fail a compile: the runtime's default recovery repairs the template, and the
// repaired tree is compiled. These answers follow that strategy (single-token deletion or insertion,
// else resynchronisation), so a template that leaves the grammar keeps what it can.
class AFRepairedTemplateTest : public testing::TestWithParam<RenderCase> {};

// Does not check for a constant, since the table mixes templates that fold to text with ones that
// need a getter.
TEST_P(AFRepairedTemplateTest, CompilesWhatRecoveryKeeps) {
    const RenderCase& c = GetParam();
    const aftest::Outcome out = CompileAndRender(c.format, c.names, c.args);
    EXPECT_TRUE(out.compiled) << out.error;
    EXPECT_EQ(out.text, c.text);
}

// In {Name} the capital is skipped, so the name looked up is "ame". In {n,m} the comma is skipped
// and the extra m dropped, which leaves n. In {n=?a;b} the missing operand counts as 0, so 2 gives
// b and 0 gives a. For "a\xb" the backslash and the x go together, leaving "ab".
INSTANTIATE_TEST_SUITE_P(
    Templates, AFRepairedTemplateTest,
    testing::Values(
        // Characters that no template token matches are skipped: blanks, capitals, commas.
        RenderCase{"{Name}", {"ame"}, {"x"}, "x"}, RenderCase{"{n,m}", {"n", "m"}, {1, 2}, "1"},
        // A missing closing brace is put in.
        RenderCase{"{n", kN, {2}, "2"}, RenderCase{"{n?a", kN, {2}, "a"}, RenderCase{"{n?a", kN, {0}, ""},
        // An empty template gives nothing, an empty branch nothing, an unreadable operand 0.
        RenderCase{"a{}b", kN, {}, "ab"}, RenderCase{"{n?}", kN, {1}, ""},
        RenderCase{"{n=?a;b}", kN, {2}, "b"}, RenderCase{"{n=?a;b}", kN, {0}, "a"},
        // A stray ";" or "}" outside a condition ends what is read.
        RenderCase{";", kN, {}, ""}, RenderCase{"}", kN, {}, ""}, RenderCase{"a;b", kN, {}, "a"},
        RenderCase{"a}b", kN, {}, "a"}, RenderCase{"a;", kN, {}, "a"},
        // A backslash that starts no escape is dropped with the character after it.
        RenderCase{"a\\xb", kN, {}, "ab"}, RenderCase{"end\\", kN, {}, "end"},
        RenderCase{"a{NOTEXT}b", kN, {}, "a"}));

}  // namespace

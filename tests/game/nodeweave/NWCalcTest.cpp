/*
 * Exercises a small stack machine whose programs are named segments of operations and which is
 * driven by text messages such as `call.s`. The fixture fills in segments and variables, the
 * program is compiled no earlier than the first message, and the tests then compare the answer,
 * the stack left behind and the logged warnings. Truth is a number here: zero and above is true,
 * below zero is false, and comparisons answer 1 or -1. A run that ends or is stopped leaves the
 * stack empty, while variables live on into the next run. Tables drive operations, rounding,
 * messages and faults; single tests cover compiling, forwarding and nesting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "game/nodeweave/NWCalc.h"
#include "tests/game/nodeweave/NWSpy.h"

using namespace engine;
using Op = NWCalc::Op;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// What ToInt gives for a float outside the int32 range. It is also the exact result for
// -2147483648, so this value alone does not tell a failed conversion from a good one.
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// Overload resolution keeps the tables short. O(Op::imm, 0) lands here because int to float is a
// standard conversion and beats building a string from a null pointer constant; O(Op::ret) lands
// here because the other overload needs a string.
NWCalc::Operation O(Op op, float argf = 0, std::string args = {}, NWComponent* argc = nullptr) {
    return {op, argf, std::move(args), argc};
}
// Takes the calls whose second argument is text, since a literal such as "n" has no conversion to
// float. Passing four arguments on selects the overload above, so this does not call itself.
NWCalc::Operation O(Op op, std::string args, NWComponent* argc = nullptr) {
    return O(op, 0, std::move(args), argc);
}

class NWCalcTest : public ::testing::Test {
protected:
    // Segments and variables must be in place before the first message goes out, because compiling
    // takes them over and later edits to `segments` have no effect. A test that needs the
    // calculator's own pointer inside its operations starts with an empty list and assigns
    // `segments` afterwards.
    NWCalc* Calc(std::vector<NWCalc::Segment> segments, std::vector<NWCalc::Var<float>> vars = {}) {
        auto* calc = GameObject::Create("calc")->AddComponent<NWCalc>();
        calc->segments = std::move(segments);
        calc->vars = std::move(vars);
        return calc;
    }
    // Tests compare this whole list, so an additional, missing or reordered warning fails them
    // just as a changed text does.
    std::vector<std::string> Warnings() const { return capture.Messages(LogLevel::Warning); }

    HeadlessRunner runner;
    LogCapture capture;
};

// One row is a complete program with its input and expected answer. The name becomes part of the
// test's name, so it must be unique within the table and hold only letters, digits and
// underscores.
struct ProgramCase {
    const char* name;
    float value;  // sent with "call.s", so it lies under whatever the program pushes
    std::vector<NWCalc::Operation> operations;
    float result;
};

class NWCalcProgramTest : public NWCalcTest, public ::testing::WithParamInterface<ProgramCase> {};

// Runs each row as segment `s`, with `y` = 3 configured for the row that reads a variable. The
// float comparison allows a few units in the last place, which the trigonometric rows need, and it
// accepts infinity as equal to infinity.
TEST_P(NWCalcProgramTest, ComputesTheKnownResultAndLeavesTheStackEmpty) {
    NWCalc* calc = Calc({{"s", GetParam().operations}}, {{"y", 3}});
    EXPECT_FLOAT_EQ(calc->SendF("call.s", GetParam().value), GetParam().result);
    // Many rows leave their input or other values beneath the result, so this holds only because
    // the end of a run clears the whole stack and not just the value it answers with.
    EXPECT_TRUE(calc->Stack().empty());
    EXPECT_TRUE(Warnings().empty());
}

// Counts n down into acc: acc = n + (n - 1) + ... + 1.
const std::vector<NWCalc::Operation> kSumProgram = {
    O(Op::stvar, "n"),   O(Op::imm, 0),      O(Op::stvar, "acc"), O(Op::lbl, "top"), O(Op::ldvar, "n"),
    O(Op::lei, 0),       O(Op::jt, "end"),   O(Op::ldvar, "acc"), O(Op::ldvar, "n"), O(Op::add),
    O(Op::stvar, "acc"), O(Op::ldvar, "n"),  O(Op::dec),          O(Op::stvar, "n"), O(Op::jmp, "top"),
    O(Op::lbl, "end"),   O(Op::ldvar, "acc")};

// Binary operations take the deeper value as the left operand: 7, 2, 3, sub gives 2 - 3 = -1 and
// the 7 is discarded at the end. The loop row starts with n = 4 and adds 4 + 3 + 2 + 1 = 10,
// leaving when n reaches 0. `cond` pops its value and, if that is negative, skips one operation:
// 10 then adds to 2 for 12, whereas with zero nothing is skipped and 1 + 2 = 3. The rows dividing
// 0 by 0 make a NaN, on which neither jt nor jf jumps, so jf is not simply the opposite of jt.
INSTANTIATE_TEST_SUITE_P(
    Operations, NWCalcProgramTest,
    ::testing::Values(
        ProgramCase{"EmptySegmentAnswersTheValue", 7, {}, 7},
        ProgramCase{"OnlyRetAnswersTheValue", 7, {O(Op::ret)}, 7},
        ProgramCase{"SubtractsOnTopOfTheValue", 7, {O(Op::imm, 2), O(Op::imm, 3), O(Op::sub)}, -1},
        ProgramCase{"LessThanOfFirstPushedAndTop", 0, {O(Op::imm, 1), O(Op::imm, 2), O(Op::lt)}, 1},
        ProgramCase{"Add", 0, {O(Op::imm, 1.5f), O(Op::imm, 2), O(Op::add)}, 3.5f},
        ProgramCase{"Mul", 3, {O(Op::imm, -4), O(Op::mul)}, -12},
        ProgramCase{"Div", 3, {O(Op::imm, 4), O(Op::div)}, 0.75f},
        ProgramCase{"DivByZero", 1, {O(Op::imm, 0), O(Op::div)}, kInf},
        ProgramCase{"ModKeepsTheSignOfA", -7, {O(Op::imm, 3), O(Op::mod)}, -1},
        ProgramCase{"ModOfNegativeB", 7, {O(Op::imm, -3), O(Op::mod)}, 1},
        ProgramCase{"ModOfFractions", 5.5f, {O(Op::imm, 2), O(Op::mod)}, 1.5f},
        ProgramCase{"DisMovesNegativeAway", -2, {O(Op::imm, 3), O(Op::dis)}, -5},
        ProgramCase{"DisMovesZeroUp", 0, {O(Op::imm, 3), O(Op::dis)}, 3},
        ProgramCase{"Addi", 6, {O(Op::addi, 4)}, 10}, ProgramCase{"Subi", 6, {O(Op::subi, 4)}, 2},
        ProgramCase{"Muli", 6, {O(Op::muli, 0.5f)}, 3}, ProgramCase{"Divi", 6, {O(Op::divi, 4)}, 1.5f},
        ProgramCase{"Modi", -7, {O(Op::modi, 3)}, -1}, ProgramCase{"Disi", -2, {O(Op::disi, 3)}, -5},
        ProgramCase{"Inc", 4, {O(Op::inc)}, 5}, ProgramCase{"Dec", 4, {O(Op::dec)}, 3},
        ProgramCase{"EquTrue", 2, {O(Op::imm, 2), O(Op::equ)}, 1},
        ProgramCase{"EquFalse", 2, {O(Op::imm, 3), O(Op::equ)}, -1},
        ProgramCase{"Neq", 2, {O(Op::imm, 3), O(Op::neq)}, 1},
        ProgramCase{"GtOfEqual", 2, {O(Op::imm, 2), O(Op::gt)}, -1},
        ProgramCase{"Gt", 3, {O(Op::imm, 2), O(Op::gt)}, 1},
        ProgramCase{"Ge", 2, {O(Op::imm, 2), O(Op::ge)}, 1},
        ProgramCase{"Le", 3, {O(Op::imm, 2), O(Op::le)}, -1}, ProgramCase{"Equi", 4, {O(Op::equi, 4)}, 1},
        ProgramCase{"Neqi", 4, {O(Op::neqi, 4)}, -1}, ProgramCase{"Gti", 4, {O(Op::gti, 3)}, 1},
        ProgramCase{"Lti", 1, {O(Op::lti, 2)}, 1}, ProgramCase{"Gei", 1, {O(Op::gei, 2)}, -1},
        ProgramCase{"Lei", 2, {O(Op::lei, 2)}, 1},
        ProgramCase{"AndOfTrueAndFalseOnTopAnswersTheTop", 5, {O(Op::imm, -1), O(Op::and_)}, -1},
        ProgramCase{"AndOfTwoTrue", 5, {O(Op::imm, 0), O(Op::and_)}, 1},
        ProgramCase{"AndOfFalseUnderTrue", -3, {O(Op::imm, 2), O(Op::and_)}, -1},
        ProgramCase{"OrOfTrueOnTop", -1, {O(Op::imm, 3), O(Op::or_)}, 1},
        ProgramCase{"OrOfTrueUnderFalse", 2, {O(Op::imm, -1), O(Op::or_)}, 1},
        ProgramCase{"OrOfTwoFalse", -2, {O(Op::imm, -1), O(Op::or_)}, -1},
        ProgramCase{"XorOfOneTrue", 1, {O(Op::imm, -1), O(Op::xor_)}, 1},
        ProgramCase{"XorOfTwoTrue", 1, {O(Op::imm, 0), O(Op::xor_)}, -1},
        ProgramCase{"XorOfTwoFalse", -1, {O(Op::imm, -1), O(Op::xor_)}, -1},
        ProgramCase{"NotOfZero", 0, {O(Op::not_)}, -1}, ProgramCase{"NotOfNegative", -0.5f, {O(Op::not_)}, 1},
        ProgramCase{"NotOfNotANumber", 0, {O(Op::imm, 0), O(Op::div), O(Op::not_)}, 1},
        ProgramCase{"DupThenMul", 3, {O(Op::dup), O(Op::mul)}, 9},
        ProgramCase{"PopDropsTheTop", 3, {O(Op::imm, 4), O(Op::pop)}, 3},
        ProgramCase{"Abs", -2.5f, {O(Op::abs)}, 2.5f}, ProgramCase{"Sin", 0, {O(Op::sin)}, 0},
        ProgramCase{"Cos", 0, {O(Op::cos)}, 1}, ProgramCase{"Tan", 0, {O(Op::tan)}, 0},
        ProgramCase{"Asin", 1, {O(Op::asin)}, 1.5707964f}, ProgramCase{"Acos", 1, {O(Op::acos)}, 0},
        ProgramCase{"Atan", 1, {O(Op::atan)}, 0.78539819f},
        ProgramCase{"ConfiguredVariable", 0, {O(Op::ldvar, "y"), O(Op::addi, 1)}, 4},
        ProgramCase{"StoredVariableReadTwice",
                    4,
                    {O(Op::stvar, "x"), O(Op::ldvar, "x"), O(Op::ldvar, "x"), O(Op::mul)},
                    16},
        ProgramCase{"LoopWithLabels", 4, kSumProgram, 10},
        ProgramCase{"JfTakenOnNegative",
                    -1,
                    {O(Op::jf, "b"), O(Op::imm, 1), O(Op::ret), O(Op::lbl, "b"), O(Op::imm, 2)},
                    2},
        ProgramCase{"JfNotTakenOnZero",
                    0,
                    {O(Op::jf, "b"), O(Op::imm, 1), O(Op::ret), O(Op::lbl, "b"), O(Op::imm, 2)},
                    1},
        ProgramCase{"JtTakenOnZero",
                    0,
                    {O(Op::jt, "b"), O(Op::imm, 1), O(Op::ret), O(Op::lbl, "b"), O(Op::imm, 2)},
                    2},
        ProgramCase{"NotANumberTakesNeitherJt",
                    0,
                    {O(Op::imm, 0), O(Op::div), O(Op::jt, "b"), O(Op::imm, 1), O(Op::ret), O(Op::lbl, "b"),
                     O(Op::imm, 2)},
                    1},
        ProgramCase{"NorJf",
                    0,
                    {O(Op::imm, 0), O(Op::div), O(Op::jf, "b"), O(Op::imm, 1), O(Op::ret), O(Op::lbl, "b"),
                     O(Op::imm, 2)},
                    1},
        ProgramCase{"CondOnNegativeSkipsOne",
                    10,
                    {O(Op::imm, -1), O(Op::cond), O(Op::imm, 1), O(Op::imm, 2), O(Op::add)},
                    12},
        ProgramCase{"CondOnZeroSkipsNone",
                    10,
                    {O(Op::imm, 0), O(Op::cond), O(Op::imm, 1), O(Op::imm, 2), O(Op::add)},
                    3},
        ProgramCase{
            "JumpToALabelAtTheEndReturns", 5, {O(Op::jmp, "end"), O(Op::imm, 9), O(Op::lbl, "end")}, 5},
        ProgramCase{"RetLeavesTheRestUnrun", 5, {O(Op::ret), O(Op::imm, 9)}, 5},
        ProgramCase{
            "UndefinedValuesActAsNop",
            3,
            {O(static_cast<Op>(1)), O(static_cast<Op>(21)), O(static_cast<Op>(61)), O(static_cast<Op>(70)),
             O(static_cast<Op>(99), 5), O(static_cast<Op>(135)), O(static_cast<Op>(-4))},
            3},
        ProgramCase{"UnknownSystemValueIsZero", 3, {O(Op::sysval, "fps")}, 0},
        ProgramCase{"ScreenSizeWithoutARendererIsTheReference",
                    0,
                    {O(Op::sysval, "screenWidth"), O(Op::sysval, "screenHeight"), O(Op::div)},
                    1080.0f / 1920.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct RoundCase {
    float value;
    float rounded;
};

class NWCalcRoundTest : public NWCalcTest, public ::testing::WithParamInterface<RoundCase> {};

// Compares exactly, unlike the program table, because a rounded float is a whole number or
// infinity and has no error to tolerate.
TEST_P(NWCalcRoundTest, RoundsHalvesToTheEvenNeighbour) {
    NWCalc* calc = Calc({{"r", {O(Op::round)}}});
    EXPECT_EQ(calc->SendF("call.r", GetParam().value), GetParam().rounded);
}

// Ties go to the even side: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2 again and -2.5 gives -2. Adding
// a half and flooring would turn 2.5 into 3. 8388607.5 is the largest float that still has a
// fraction; its lower neighbour 8388607 is odd, so it goes up to 8388608.
INSTANTIATE_TEST_SUITE_P(Round, NWCalcRoundTest,
                         ::testing::Values(RoundCase{0.5f, 0}, RoundCase{1.5f, 2}, RoundCase{-1.5f, -2},
                                           RoundCase{2.4999f, 2}, RoundCase{2.5f, 2}, RoundCase{3.5f, 4},
                                           RoundCase{-2.5f, -2}, RoundCase{-0.6f, -1}, RoundCase{7, 7},
                                           RoundCase{8388607.5f, 8388608}, RoundCase{kInf, kInf}));

// In C++ a plain cast of a float that does not fit the integer is undefined, so the answer for
// such input has to be chosen explicitly. 2147483520 is the largest float below 2 to the 31st and
// still converts; the next float, 2147483648, is already one past the largest int32. Infinities,
// NaN and -3e9 give the same smallest integer.
TEST(NWCalcConversion, FloatsTruncateTowardZeroAndWhatDoesNotFitGivesTheSmallestInteger) {
    const std::vector<std::pair<float, std::int32_t>> cases = {{2.9f, 2},
                                                               {-2.9f, -2},
                                                               {0.0f, 0},
                                                               {2147483520.0f, 2147483520},
                                                               {-2147483648.0f, kIntMin},
                                                               {2147483648.0f, kIntMin},
                                                               {kInf, kIntMin},
                                                               {-kInf, kIntMin},
                                                               {std::nanf(""), kIntMin},
                                                               {-3e9f, kIntMin}};
    // Printing the input identifies the failing row, which the expected value cannot do because
    // several rows share kIntMin.
    for (auto [value, expected] : cases)
        EXPECT_EQ(NWCalc::ToInt(value), expected) << value;
    // Zero counts as true, the reverse of C++, and the smallest step below it is false. NaN is
    // false as well, which is why `not_` turns it into 1 in the program table.
    EXPECT_TRUE(NWCalc::IsTrue(0));
    EXPECT_FALSE(NWCalc::IsTrue(-0.0001f));
    EXPECT_FALSE(NWCalc::IsTrue(std::nanf("")));
}

// The action is a function and not a message string because the rows go through different entry
// points: SendF, GetF, Send, SendI and GetI treat the same text differently.
struct MessageCase {
    const char* name;
    std::function<float(NWCalc&)> act;
    float result;
    std::vector<std::string> warnings;
    std::vector<float> stackAfter;  // the stack held 9 before the message
};

class NWCalcMessageTest : public NWCalcTest, public ::testing::WithParamInterface<MessageCase> {};

// The segment adds 2 to what lies on top. `call.s` sent with 1 therefore answers 3, not 11, since
// the 1 is pushed above the 9, and the 9 disappears when the run ends.
TEST_P(NWCalcMessageTest, AnswersWarnsAndLeavesTheStackAsItsTableSays) {
    NWCalc* calc = Calc({{"s", {O(Op::imm, 2), O(Op::add)}}});
    // A value already on the stack shows whether a message leaves the stack alone, pushes on it or
    // clears it; an empty stack could not tell the first from the last.
    calc->SendF("pusharg", 9);
    EXPECT_FLOAT_EQ(GetParam().act(*calc), GetParam().result);
    EXPECT_EQ(Warnings(), GetParam().warnings);
    EXPECT_EQ(calc->Stack(), GetParam().stackAfter);
}

// Lets Send fit the table's function type. The 0 is fixed and says nothing about the run, so rows
// using it are judged by their warnings and the stack.
float Sent(NWCalc& calc, const std::string& message) {
    calc.Send(message);
    return 0;
}

// A rejected SendF or GetF answers the code it also logs in brackets: 3 for a known command that
// lacks its name part, 1 for a command that this entry point does not take. The stack stays {9} in
// those rows, so the sent value is not pushed before the message is accepted. A call of a missing
// segment is different: the run is started and stopped, so it answers 0 and the stack is cleared,
// the 9 included. SendI and GetI answer 0 without a warning and leave the stack untouched.
INSTANTIATE_TEST_SUITE_P(
    Messages, NWCalcMessageTest,
    ::testing::Values(
        MessageCase{"PushargPushes", [](NWCalc& c) { return c.SendF("pusharg", 3); }, -1, {}, {9, 3}},
        MessageCase{
            "PushargIgnoresLaterParts", [](NWCalc& c) { return c.SendF("pusharg.x", 3); }, -1, {}, {9, 3}},
        MessageCase{"StvarIsHandled", [](NWCalc& c) { return c.SendF("stvar.v", 4); }, -1, {}, {9}},
        MessageCase{"CallAnswersTheComputedValue", [](NWCalc& c) { return c.SendF("call.s", 1); }, 3, {}, {}},
        MessageCase{"CallOfAMissingSegment",
                    [](NWCalc& c) { return c.SendF("call.none", 1); },
                    0,
                    {"Calculator segment `none` stopped: there is no such segment."},
                    {}},
        MessageCase{"CallWithoutASegment",
                    [](NWCalc& c) { return c.SendF("call", 1); },
                    3,
                    {"Unexpected message `call` (3)"},
                    {9}},
        MessageCase{"StvarWithoutAVariable",
                    [](NWCalc& c) { return c.SendF("stvar", 1); },
                    3,
                    {"Unexpected message `stvar` (3)"},
                    {9}},
        MessageCase{"SendFOfAnUnknownCommand",
                    [](NWCalc& c) { return c.SendF("Call.s", 1); },
                    1,
                    {"Unexpected message `Call.s` (1)"},
                    {9}},
        MessageCase{"SendFOfReset",
                    [](NWCalc& c) { return c.SendF("reset", 1); },
                    1,
                    {"Unexpected message `reset` (1)"},
                    {9}},
        MessageCase{"SendFOfNothing",
                    [](NWCalc& c) { return c.SendF("", 1); },
                    1,
                    {"Unexpected message `` (1)"},
                    {9}},
        MessageCase{
            "LdvarOfAMissingVariableIsQuietZero", [](NWCalc& c) { return c.GetF("ldvar.none"); }, 0, {}, {9}},
        MessageCase{"LdvarWithoutAVariable",
                    [](NWCalc& c) { return c.GetF("ldvar"); },
                    3,
                    {"Unexpected message `ldvar` (3)"},
                    {9}},
        MessageCase{"GetFOfAnUnknownCommand",
                    [](NWCalc& c) { return c.GetF("pusharg"); },
                    1,
                    {"Unexpected message `pusharg` (1)"},
                    {9}},
        MessageCase{"ResetClears", [](NWCalc& c) { return Sent(c, "reset"); }, 0, {}, {}},
        MessageCase{"SendCallDropsTheResult", [](NWCalc& c) { return Sent(c, "call.s"); }, 0, {}, {}},
        MessageCase{"SendCallWithoutASegment",
                    [](NWCalc& c) { return Sent(c, "call"); },
                    0,
                    {"Unexpected message `call` (3)"},
                    {9}},
        MessageCase{"SendOfAnUnknownCommand",
                    [](NWCalc& c) { return Sent(c, "pusharg"); },
                    0,
                    {"Unexpected message `pusharg` (1)"},
                    {9}},
        MessageCase{"SendIIsNotOverridden",
                    [](NWCalc& c) { return static_cast<float>(c.SendI("call.s", 1)); },
                    0,
                    {},
                    {9}},
        MessageCase{"GetIIsNotOverridden",
                    [](NWCalc& c) { return static_cast<float>(c.GetI("ldvar.v")); },
                    0,
                    {},
                    {9}}),
    [](const auto& info) { return std::string(info.param.name); });

// Storing 4 in `x` replaces the configured 1, and the value must still be 4 after a run, so
// running a segment does not load the configuration again. The two pushed arguments wait on the
// stack across messages until a segment takes them.
TEST_F(NWCalcTest, VariablesAndPushedArgumentsOutliveRunsAndAreNeverResetFromTheConfiguration) {
    NWCalc* calc = Calc({{"sum", {O(Op::add), O(Op::stvar, "sum")}}}, {{"x", 1}});
    EXPECT_EQ(calc->GetF("ldvar.x"), 1);
    EXPECT_EQ(calc->SendF("stvar.x", 4), -1);
    EXPECT_EQ(calc->GetF("ldvar.x"), 4);
    calc->SendF("pusharg", 3);
    calc->SendF("pusharg", 4);
    // Send puts no value of its own on the stack, so add finds 3 and 4 and `sum` becomes 7. stvar
    // then takes the last value, and ending a run on an empty stack is not a fault.
    calc->Send("call.sum");
    EXPECT_EQ(calc->GetF("ldvar.sum"), 7);
    EXPECT_EQ(calc->GetF("ldvar.x"), 4);
    EXPECT_TRUE(Warnings().empty());
}

// The first run computes 2 - 3 = -1 and drops it. If it stayed behind, the first stack check would
// fail; the second run shows that the calculator is still usable afterwards.
TEST_F(NWCalcTest, ARunThroughSendOnAnEmptyStackLeavesItEmpty) {
    NWCalc* calc = Calc({{"s", {O(Op::imm, 2), O(Op::imm, 3), O(Op::sub)}}});
    calc->Send("call.s");
    EXPECT_TRUE(calc->Stack().empty());
    EXPECT_EQ(calc->SendF("call.s", 7), -1);
    EXPECT_TRUE(calc->Stack().empty());
}

// All segments are laid out in one list, each closed by an added ret, and labels become indexes
// instead of operations. The first `a` fills 0 to 2, the empty `b` is the ret at 3, and the second
// `a` fills 4 and 5. Label `a.x` points to 1, the operation after it, and `a.y` to 4. The earlier
// `a` stays in the list although the name now leads to 4.
TEST_F(NWCalcTest, CompilesOnceWithLabelsRemovedAndEveryRepeatedNameTakingTheLaterEntry) {
    NWCalc* calc = Calc({{"a", {O(Op::imm, 1), O(Op::lbl, "x"), O(Op::imm, 2)}},
                         {"b", {}},
                         {"a", {O(Op::lbl, "y"), O(Op::imm, 5)}}},
                        {{"v", 1}, {"v", 2}});
    // Nothing is compiled when the component is created, which is what lets the fixture fill in
    // the fields afterwards.
    EXPECT_TRUE(calc->WorkingOperations().empty());
    EXPECT_EQ(calc->SendF("call.a", 0), 5);
    const auto& ops = calc->WorkingOperations();
    std::vector<Op> kinds;
    for (const auto& op : ops)
        kinds.push_back(op.op);
    EXPECT_EQ(kinds, (std::vector<Op>{Op::imm, Op::imm, Op::ret, Op::ret, Op::imm, Op::ret}));
    EXPECT_EQ(calc->SegmentIndex(), (std::map<std::string, std::int32_t>{{"a", 4}, {"b", 3}}));
    EXPECT_EQ(calc->LabelIndex(), (std::map<std::string, std::int32_t>{{"a.x", 1}, {"a.y", 4}}));
    EXPECT_EQ(calc->GetF("ldvar.v"), 2);
    // The repeated variable is reported but the repeated segment is not, so this single entry must
    // be the whole list.
    EXPECT_EQ(Warnings(), std::vector<std::string>{
                              "Calculator variable `v` is declared twice; the later value is used."});
    // Emptying the source after compiling must not matter, because runs use the compiled list.
    // Anyone changing `segments` later should not expect a call to notice.
    calc->segments.clear();
    EXPECT_EQ(calc->SendF("call.a", 0), 5);
}

// The compiled list is imm, cond, ret. The -1 makes cond skip the ret, so execution arrives at
// index 3, past the end. No ret picks up a result there, hence 0 and not the 5 that still lay on
// the stack.
TEST_F(NWCalcTest, ACondThatSkipsTheLastRetRunsOffTheProgramAndAnswersZeroQuietly) {
    NWCalc* calc = Calc({{"s", {O(Op::imm, -1), O(Op::cond)}}});
    EXPECT_EQ(calc->SendF("call.s", 5), 0);
    EXPECT_TRUE(calc->Stack().empty());
    EXPECT_TRUE(Warnings().empty());
}

// The sent 2.5 is what callf passes on, whereas the operations ending in i, callfi, sendii and
// sendfi, carry their own number. geti and getf push what the spy answers, and the following sendi
// and sendf hand exactly that on, as 5 and 7.5. The three adds fold the top four values into the
// one that is answered.
TEST_F(NWCalcTest, ForwardingOperationsCallTheirComponentsInProgramOrder) {
    auto* spy = GameObject::Create("spy")->AddComponent<NWSpy>();
    NWCalc* calc = Calc({{"s",
                          {O(Op::callf, "f", spy), O(Op::callfi, 1.5f, "fi", spy), O(Op::call, "c", spy),
                           O(Op::send, "s", spy), O(Op::geti, "gi", spy), O(Op::sendi, "si", spy),
                           O(Op::getf, "gf", spy), O(Op::sendf, "sf", spy), O(Op::sendii, -2.7f, "sii", spy),
                           O(Op::sendfi, 0.5f, "sfi", spy), O(Op::add), O(Op::add), O(Op::add)}}});
    EXPECT_EQ(calc->SendF("call.s", 2.5f), 25);
    using Call = NWSpy::Call;
    // Order matters in this comparison as well as content. The -2.7 arrives as -2 because integer
    // sends truncate toward zero, in line with the conversion test above.
    EXPECT_EQ(spy->calls, (std::vector<Call>{{"SendF", "f", "2.500000"},
                                             {"SendF", "fi", "1.500000"},
                                             {"Send", "c", ""},
                                             {"Send", "s", ""},
                                             {"GetI", "gi", ""},
                                             {"SendI", "si", "5"},
                                             {"GetF", "gf", ""},
                                             {"SendF", "sf", "7.500000"},
                                             {"SendI", "sii", "-2"},
                                             {"SendF", "sfi", "0.500000"}}));
}

TEST_F(NWCalcTest, AForwardBackIntoItselfRunsNestedOnTheSharedStack) {
    // The operations below need the calculator's own pointer, so it is created empty first.
    // Assigning the segments now still works because no message has been sent.
    NWCalc* calc = Calc({});
    calc->segments = {{"inner", {O(Op::imm, 1), O(Op::add)}},
                      {"outer", {O(Op::imm, 10), O(Op::sendf, "call.inner", calc)}},
                      {"lost", {O(Op::imm, 10), O(Op::sendf, "call.inner", calc), O(Op::add)}}};
    // The stack holds 4 and 10 when sendf takes the 10 and calls `inner`, which computes 10 + 1 =
    // 11. That answer is pushed back for `outer`, whose own end returns it.
    EXPECT_EQ(calc->SendF("call.outer", 4), 11);
    EXPECT_TRUE(Warnings().empty());
    // The nested ret cleared the 4 that lay beneath, so the add finds one value only.
    EXPECT_EQ(calc->SendF("call.lost", 4), 0);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Calculator segment `lost` stopped: the stack is empty."});
}

// A row holds one warning because the first fault ends the run; operations after it get no chance
// to report another.
struct FaultCase {
    const char* name;
    std::vector<NWCalc::Operation> operations;
    std::string warning;
};

class NWCalcFaultTest : public NWCalcTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(NWCalcFaultTest, WhatARunLacksEndsItWithZeroAnEmptyStackAndAWarning) {
    // `g` exists only to own the label `elsewhere`. Labels are stored under their segment's name,
    // so a jump from `f` must not find it.
    NWCalc* calc = Calc({{"f", GetParam().operations}, {"g", {O(Op::lbl, "elsewhere")}}});
    // With this 8 beneath the sent 5, every program starts with two values. Rows about a short
    // stack must pop first, and the final check shows that a fault clears older values too.
    calc->SendF("pusharg", 8);
    EXPECT_EQ(calc->SendF("call.f", 5), 0);
    EXPECT_TRUE(calc->Stack().empty());
    EXPECT_EQ(Warnings(), std::vector<std::string>{GetParam().warning});
}

// Three pops fail at the third, and one pop followed by add fails because only the 8 remains. In
// the or_ row the lone -1 is false and cannot settle the result, so the missing second value is a
// fault. Reading a missing variable stops a run here, although GetF with `ldvar.none` quietly
// answers 0.
INSTANTIATE_TEST_SUITE_P(
    Faults, NWCalcFaultTest,
    ::testing::Values(FaultCase{"PopOfAnEmptyStack",
                                {O(Op::pop), O(Op::pop), O(Op::pop)},
                                "Calculator segment `f` stopped: the stack is empty."},
                      FaultCase{"DupOfAnEmptyStack",
                                {O(Op::pop), O(Op::pop), O(Op::dup)},
                                "Calculator segment `f` stopped: the stack is empty."},
                      FaultCase{"AddOfOneValue",
                                {O(Op::pop), O(Op::add)},
                                "Calculator segment `f` stopped: the stack is empty."},
                      FaultCase{"OrOfOneFalseValue",
                                {O(Op::pop), O(Op::pop), O(Op::imm, -1), O(Op::or_)},
                                "Calculator segment `f` stopped: the stack is empty."},
                      FaultCase{"MissingVariable",
                                {O(Op::ldvar, "nope")},
                                "Calculator segment `f` stopped: there is no variable `nope`."},
                      FaultCase{"MissingLabel",
                                {O(Op::jmp, "nowhere")},
                                "Calculator segment `f` stopped: there is no label `nowhere`."},
                      FaultCase{"LabelOfAnotherSegment",
                                {O(Op::jmp, "elsewhere")},
                                "Calculator segment `f` stopped: there is no label `elsewhere`."},
                      FaultCase{"UnsetComponent",
                                {O(Op::getf, "gf")},
                                "Calculator segment `f` stopped: operation for `gf` has no component."},
                      FaultCase{"UnsetComponentOfCallf",
                                {O(Op::callf, "cf")},
                                "Calculator segment `f` stopped: operation for `cf` has no component."}),
    [](const auto& info) { return std::string(info.param.name); });

// A destroyed component is reported with the same words as one that was never set. The spy cannot
// be asked for its calls once it is gone, so the 0 and the warning are the evidence that it was
// not called.
TEST_F(NWCalcTest, AForwardToADestroyedComponentStopsTheRunWithoutCallingIt) {
    auto* spy = GameObject::Create("spy")->AddComponent<NWSpy>();
    NWCalc* calc = Calc({{"s", {O(Op::sendfi, 1, "x", spy)}}});
    GameObject::Destroy(&spy->GetGameObject());
    // Gives the destruction a frame to take effect before the calculator is called; `spy` must not
    // be used from here on.
    runner.Step();
    EXPECT_EQ(calc->SendF("call.s", 3), 0);
    EXPECT_EQ(Warnings(), std::vector<std::string>{
                              "Calculator segment `s` stopped: operation for `x` has no component."});
}

TEST_F(NWCalcTest, SystemValuesReadTheFrameTimeAndRandomNumbersStayInTheUnitRange) {
    // Both segments are sent 0, which lies beneath the value they push and is dropped when the run
    // ends.
    NWCalc* calc = Calc({{"dt", {O(Op::sysval, "deltaTime")}}, {"rnd", {O(Op::rnd)}}});
    runner.Step();
    EXPECT_FLOAT_EQ(calc->SendF("call.dt", 0), static_cast<float>(runner.FrameSeconds()));
    // The bounds start crossed over, at opposite ends of the range, so the first draw can move
    // them. After 200 draws the last comparison fails if the generator keeps returning one number.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 200; ++i) {
        float r = calc->SendF("call.rnd", 0);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LE(highest, 1);
    EXPECT_LT(lowest, highest);
}

TEST_F(NWCalcTest, MalformedMessagesNeverCrash) {
    NWCalc* calc = Calc({{"", {O(Op::imm, 1)}}, {"s", {O(Op::add)}}});
    // Covers empty parts, surplus parts, bytes outside plain text and a very long run of
    // separators. The last entry is built with a length because zero bytes inside a literal would
    // end the string early.
    const std::vector<std::string> messages = {"",
                                               ".",
                                               "..",
                                               "call.",
                                               "call..",
                                               "stvar.",
                                               "ldvar.",
                                               "reset.",
                                               "call.s.x.y",
                                               "pusharg..",
                                               "\x01\xff",
                                               std::string(5000, '.'),
                                               "call" + std::string(3, '\0')};
    // Nothing is compared in the loop: coming back from every entry point is the test. The
    // calculator is even handed itself as the component argument, and NaN as the number.
    for (const auto& m : messages) {
        calc->Send(m);
        calc->SendF(m, std::nanf(""));
        calc->GetF(m);
        calc->SendI(m, 1);
        calc->SendS(m, m);
        calc->SendC(m, calc);
        calc->GetI(m);
        calc->GetS(m);
        calc->GetC(m);
    }
    // "call." names the segment of the empty name, a name like any other.
    EXPECT_EQ(calc->SendF("call.", 4), 1);
    // Whatever the loop left on the stack, one completed run must clear it.
    EXPECT_TRUE(calc->Stack().empty());
}

}  // namespace

/*
 * Runs tables of cases to pin down when a single condition and a group of conditions match. The
 * fixtures first set up the player, the owned goods and the save store, and the values under test
 * then read from that shared state when they are evaluated. One table covers how a value reads as
 * a boolean, a number and text, another covers how a condition compares two such values, and a
 * third covers how results combine within and between groups. Two closing tests change the wallet
 * or the store inside the test body, to show that matching follows the current state.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/frame/SaveManagement.h"
#include "game/ui/ConditionGroup.h"
#include "tests/game/ui/ConditionTestSupport.h"

using namespace conditiontest;

namespace {

// The four middle fields are passed to ConditionGroup::Condition in the same order, so a case
// reads like the condition it builds.
struct ConditionCase {
    const char* name;
    Value value;
    Type type;
    // Right-hand side of the comparison. The IsTrue cases pass kNone here.
    Value value2;
    // Flips the outcome even when the comparison failed because a text could not be parsed:
    // "three" > 1 is false, and reverted it is true.
    bool revertResult;
    // The final result, after revertResult has been applied.
    bool expected;

    // GoogleTest finds this friend by argument-dependent lookup and prints the case name in
    // failure messages; without it, the struct would be shown as raw bytes.
    friend void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }
};

class ConditionTest : public ConditionFixture, public testing::WithParamInterface<ConditionCase> {
protected:
    // The base SetUp has to stay first, because it runs the save store's own set-up before these
    // keys are written. The keys "flag.off" and "nope" are used by the cases as missing ones, so
    // they must not be added here.
    void SetUp() override {
        ConditionFixture::SetUp();
        SaveManagement::SaveBool("flag.on", true);
        SaveManagement::SaveFloat("score", 2.5f);
        SaveManagement::SaveString("name", "player-42");
        // Text that does not parse as a number, in contrast to "num" below, which does.
        SaveManagement::SaveString("bad", "three");
        SaveManagement::SaveString("num", "7");
        // This is the key "seen.{uid}" turns into once the placeholder is filled with the user id
        // 123 from ConditionFixture. Changing that id breaks the case that looks it up.
        SaveManagement::SaveBool("seen.123", true);
        // The saved text is itself the name of a key. "{which}" is filled with "score", and since
        // "score" was saved above, the has-key check on it succeeds.
        SaveManagement::SaveString("which", "score");
    }
};

TEST_P(ConditionTest, Matches) {
    const ConditionCase& c = GetParam();
    // Aggregate initialisation depends on the field order of Condition: first value, comparison,
    // second value, revert flag.
    ConditionGroup::Condition condition{c.value, c.type, c.value2, c.revertResult};
    EXPECT_EQ(condition.IsMatched(), c.expected);
}

// Second operand for conditions that test one value. It is false on purpose: if IsTrue compared
// its two operands, Bool(true) against this would fail.
const Value kNone = Bool(false);

// GoogleTest builds these cases before SetUp runs, so Saved and Owned carry just a key or an id.
// With a boolean on one side Equals compares truth, so true equals 2. With a number on one side
// the text must parse: 3 equals "3.0", but "abc" does not equal 0. Ordering turns true into 1, so
// 1 < true is false and 1 <= true is true. "three" is neither above nor below 1. A missing saved
// number reads 0, which is above -1. Unknown sources equal nothing, not even each other.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionTest,
    testing::Values(
        ConditionCase{"IsTrueBoolTrue", Bool(true), Type::IsTrue, kNone, false, true},
        ConditionCase{"IsTrueBoolFalse", Bool(false), Type::IsTrue, kNone, false, false},
        ConditionCase{"IsTrueNumberZero", Num(0), Type::IsTrue, kNone, false, false},
        ConditionCase{"IsTrueNumberTwo", Num(2), Type::IsTrue, kNone, false, true},
        ConditionCase{"IsTrueEmptyText", Str(""), Type::IsTrue, kNone, false, false},
        ConditionCase{"IsTrueText", Str("x"), Type::IsTrue, kNone, false, true},
        ConditionCase{"IsTrueTextOfMissingPlaceholder", Str("{nothing}"), Type::IsTrue, kNone, false, false},
        ConditionCase{"IsTrueSavedBool", Saved(Source::SavedBool, "flag.on"), Type::IsTrue, kNone, false,
                      true},
        ConditionCase{"IsTrueSavedBoolMissing", Saved(Source::SavedBool, "flag.off"), Type::IsTrue, kNone,
                      false, false},
        ConditionCase{"IsTrueSavedBoolUnderFilledKey", Saved(Source::SavedBool, "seen.{uid}"), Type::IsTrue,
                      kNone, false, true},
        ConditionCase{"IsTrueSavedNumber", Saved(Source::SavedNumber, "score"), Type::IsTrue, kNone, false,
                      true},
        ConditionCase{"IsTrueSavedNumberMissing", Saved(Source::SavedNumber, "nope"), Type::IsTrue, kNone,
                      false, false},
        ConditionCase{"IsTrueSavedString", Saved(Source::SavedString, "name"), Type::IsTrue, kNone, false,
                      true},
        ConditionCase{"IsTrueSavedStringMissing", Saved(Source::SavedString, "nope"), Type::IsTrue, kNone,
                      false, false},
        ConditionCase{"IsTrueOwned", Owned(5), Type::IsTrue, kNone, false, true},
        ConditionCase{"IsTrueNotOwned", Owned(6), Type::IsTrue, kNone, false, false},
        ConditionCase{"IsTrueHasSaveKey", Saved(Source::WhetherHasSaveKey, "score"), Type::IsTrue, kNone,
                      false, true},
        ConditionCase{"IsTrueHasSaveKeyOfSavedName", Saved(Source::WhetherHasSaveKey, "{which}"),
                      Type::IsTrue, kNone, false, true},
        ConditionCase{"IsTrueHasNoSaveKey", Saved(Source::WhetherHasSaveKey, "nope"), Type::IsTrue, kNone,
                      false, false},
        ConditionCase{"IsTrueOwnedSupportUs", OwnedSupportUs(), Type::IsTrue, kNone, false, true},
        ConditionCase{"IsTrueUnknownSource", Unknown(), Type::IsTrue, kNone, false, false},
        ConditionCase{"IsTrueReverted", Bool(true), Type::IsTrue, kNone, true, false},
        ConditionCase{"EqualsNumberAndNumberText", Num(3), Type::Equals, Str("3.0"), false, true},
        ConditionCase{"EqualsNumberAndWordText", Num(3), Type::Equals, Str("three"), false, false},
        ConditionCase{"EqualsNumberTextAndNumber", Str("3.0"), Type::Equals, Num(3), false, true},
        ConditionCase{"EqualsSavedNumberAndSavedText", Saved(Source::SavedNumber, "score"), Type::Equals,
                      Str("2.5"), false, true},
        ConditionCase{"EqualsBoolTrueAndNumberTwo", Bool(true), Type::Equals, Num(2), false, true},
        ConditionCase{"EqualsBoolFalseAndNumberTwo", Bool(false), Type::Equals, Num(2), false, false},
        ConditionCase{"EqualsBoolAndTextReadAsBool", Bool(true), Type::Equals, Str("x"), false, true},
        ConditionCase{"EqualsSavedBoolAndOwned", Saved(Source::SavedBool, "flag.on"), Type::Equals, Owned(5),
                      false, true},
        ConditionCase{"EqualsNumbers", Saved(Source::SavedNumber, "score"), Type::Equals, Num(2.5f), false,
                      true},
        ConditionCase{"EqualsTextsOrdinal", Str("a"), Type::Equals, Str("A"), false, false},
        ConditionCase{"EqualsSavedText", Saved(Source::SavedString, "name"), Type::Equals, Str("player-42"),
                      false, true},
        ConditionCase{"EqualsNumberTextAndOtherNumber", Str("4"), Type::Equals, Num(5), false, false},
        ConditionCase{"EqualsWordTextAndZero", Str("abc"), Type::Equals, Num(0), false, false},
        ConditionCase{"EqualsUnknowns", Unknown(), Type::Equals, Unknown(), false, false},
        ConditionCase{"EqualsUnknownAndNumber", Unknown(), Type::Equals, Num(0), false, false},
        ConditionCase{"GreaterThanUnparsedSavedText", Saved(Source::SavedString, "bad"), Type::GreaterThan,
                      Num(1), false, false},
        ConditionCase{"GreaterThanUnparsedSavedTextReverted", Saved(Source::SavedString, "bad"),
                      Type::GreaterThan, Num(1), true, true},
        ConditionCase{"LessThanUnparsedSavedTextIsFalseToo", Saved(Source::SavedString, "bad"),
                      Type::LessThan, Num(1), false, false},
        ConditionCase{"GreaterThanSavedNumberText", Saved(Source::SavedString, "num"), Type::GreaterThan,
                      Num(5), false, true},
        ConditionCase{"LessThanNumberAndBool", Num(1), Type::LessThan, Bool(true), false, false},
        ConditionCase{"LessThanOrEqualsNumberAndBool", Num(1), Type::LessThanOrEquals, Bool(true), false,
                      true},
        ConditionCase{"GreaterThanOrEqualsSavedNumberAndText", Saved(Source::SavedNumber, "score"),
                      Type::GreaterThanOrEquals, Str("2.5"), false, true},
        ConditionCase{"LessThanExponentText", Str("-1e2"), Type::LessThan, Num(0), false, true},
        ConditionCase{"GreaterThanMissingSavedNumberReadsZero", Saved(Source::SavedNumber, "nope"),
                      Type::GreaterThan, Num(-1), false, true},
        ConditionCase{"StartsWith", Saved(Source::SavedString, "name"), Type::StartsWith, Str("player"),
                      false, true},
        ConditionCase{"EndsWith", Saved(Source::SavedString, "name"), Type::EndsWith, Str("42"), false, true},
        ConditionCase{"Contains", Saved(Source::SavedString, "name"), Type::Contains, Str("er-4"), false,
                      true},
        ConditionCase{"DoesNotContain", Saved(Source::SavedString, "name"), Type::Contains, Str("zz"), false,
                      false},
        ConditionCase{"StartsWithNumberText", Num(2.5f), Type::StartsWith, Str("2."), false, true},
        ConditionCase{"ContainsBoolText", Bool(true), Type::Contains, Str("ru"), false, true},
        ConditionCase{"StartsWithFilledText", Str("{name}"), Type::StartsWith, Str("player"), false, true},
        ConditionCase{"UnknownComparison", Bool(true), static_cast<Type>(42), Bool(true), false, false}),
    [](const testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

// One value with its three readings side by side, so that a change to one conversion can be
// checked against the other two.
struct ReadCase {
    const char* name;
    Value value;
    bool asBoolean;
    // Text that is not a number reads as 0 here, although Equals does not treat such text as equal
    // to 0.
    float asNumber;
    const char* asString;

    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ValueReadTest : public ConditionFixture, public testing::WithParamInterface<ReadCase> {
protected:
    // Saves just the two keys its cases read; "nope" has to stay unsaved for the SavedBoolMissing
    // case.
    void SetUp() override {
        ConditionFixture::SetUp();
        SaveManagement::SaveFloat("score", 2.5f);
        SaveManagement::SaveString("bad", "three");
    }
};

TEST_P(ValueReadTest, ReadsEachWay) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(c.value.AsBoolean(), c.asBoolean);
    // Exact comparison works because the expected numbers, such as 1.5, 2.5 and 4.25, have exact
    // float forms.
    EXPECT_EQ(c.value.AsNumber(), c.asNumber);
    EXPECT_EQ(c.value.AsString(), c.asString);
}

// Spaces around " 4.25 " are skipped when it is read as a number but kept when it is read as text.
// Booleans and ownership give 1 or 0 and "True" or "False", and the whole number 3 prints without
// a decimal point. "abc" is true as a boolean because it is not empty, yet 0 as a number. The
// unknown source gives false, 0 and empty text even though its literal fields are set.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueReadTest,
    testing::Values(ReadCase{"BoolTrue", Bool(true), true, 1, "True"},
                    ReadCase{"BoolFalse", Bool(false), false, 0, "False"},
                    ReadCase{"Number", Num(1.5f), true, 1.5f, "1.5"},
                    ReadCase{"WholeNumber", Num(3), true, 3, "3"},
                    ReadCase{"NumberText", Str(" 4.25 "), true, 4.25f, " 4.25 "},
                    ReadCase{"WordText", Str("abc"), true, 0, "abc"},
                    ReadCase{"SavedBoolMissing", Saved(Source::SavedBool, "nope"), false, 0, "False"},
                    ReadCase{"SavedNumber", Saved(Source::SavedNumber, "score"), true, 2.5f, "2.5"},
                    ReadCase{"SavedWordText", Saved(Source::SavedString, "bad"), true, 0, "three"},
                    ReadCase{"OwnedSupportUs", OwnedSupportUs(), true, 1, "True"},
                    ReadCase{"NotOwned", Owned(6), false, 0, "False"},
                    ReadCase{"UnknownSource", Unknown(), false, 0, ""}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Matches without touching the store or the wallet, so the group cases that use it depend on the
// combining rules alone.
ConditionGroup::Condition Holds() {
    return {Bool(true), Type::IsTrue, kNone, false};
}
// Fails because its literal is false, not because of a revert, so a reverted group around it flips
// exactly once.
ConditionGroup::Condition Fails() {
    return {Bool(false), Type::IsTrue, kNone, false};
}

struct GroupCase {
    const char* name;
    // Braces nest as the enabled flag, then the list of groups, each holding its conditions
    // followed by its own revert flag.
    ConditionGroup group;
    bool expected;

    friend void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }
};

// Adds no saved keys. The case that mixes sources needs just good 77 from the fixture's wallet and
// a key that was never saved.
class GroupTest : public ConditionFixture, public testing::WithParamInterface<GroupCase> {};

TEST_P(GroupTest, Matches) {
    // GetParam returns a const reference, so IsMatched has to remain callable on a const group.
    EXPECT_EQ(GetParam().group.IsMatched(), GetParam().expected);
}

// Conditions inside a group are joined by "and", then the group's revert applies, and one matching
// group is enough. An empty group therefore matches, while an enabled list without groups does
// not. In AnyOfNone the first group fails and the second holds but is reverted, so the result is
// false. The disabled case contains two groups that would each match if it were enabled.
INSTANTIATE_TEST_SUITE_P(
    Groups, GroupTest,
    testing::Values(GroupCase{"DisabledNeverMatches", {false, {{{Holds()}, false}, {{}, false}}}, false},
                    GroupCase{"EnabledWithoutGroups", {true, {}}, false},
                    GroupCase{"EmptyGroupMatches", {true, {{{}, false}}}, true},
                    GroupCase{"EmptyRevertedGroupDoesNot", {true, {{{}, true}}}, false},
                    GroupCase{"AllOfHolds", {true, {{{Holds(), Holds()}, false}}}, true},
                    GroupCase{"AllOfWithOneFailing", {true, {{{Holds(), Fails()}, false}}}, false},
                    GroupCase{"AllOfFailingReverted", {true, {{{Holds(), Fails()}, true}}}, true},
                    GroupCase{"AnyOfSecondGroup", {true, {{{Fails()}, false}, {{Holds()}, false}}}, true},
                    GroupCase{"AnyOfNone", {true, {{{Fails()}, false}, {{Holds()}, true}}}, false},
                    GroupCase{"OwnedAndSavedTogether",
                              {true,
                               {{{{Owned(77), Type::IsTrue, kNone, false},
                                  {Saved(Source::WhetherHasSaveKey, "nope"), Type::IsTrue, kNone, true}},
                                 false}}},
                              true}),
    [](const testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST_F(ConditionFixture, WalletStandInOwnsNothingUntilSet) {
    // Removes the ownership check installed by SetUp. Goods 5 and 77 counted as owned under it, so
    // the two failures below come from this call.
    OwnedGoods::Set(nullptr);
    ConditionGroup::Condition owned{Owned(5), Type::IsTrue, kNone, false};
    ConditionGroup::Condition supportUs{OwnedSupportUs(), Type::IsTrue, kNone, false};
    EXPECT_FALSE(owned.IsMatched());
    EXPECT_FALSE(supportUs.IsMatched());
}

TEST_F(ConditionFixture, ReadsTheStoreEachTime) {
    // The group is built once and matched twice, so a result remembered from the first call would
    // fail the second expectation.
    ConditionGroup group{true,
                         {{{{Saved(Source::SavedBool, "seen.{uid}"), Type::IsTrue, kNone, false}}, false}}};
    // Nothing is saved under "seen.123" yet, and a missing saved boolean reads as false.
    EXPECT_FALSE(group.IsMatched());
    SaveManagement::SaveBool("seen.123", true);
    EXPECT_TRUE(group.IsMatched());
}

}  // namespace

/*
 * Checks the message layer of nodeweave from the bottom up: splitting a message into parts,
 * wording a warning, the answers of operations a component leaves alone, and targets that send a
 * stored message to a receiver. The component tests share a fixture with a headless runner and a
 * log capture, so silence can be asserted as well as warnings. Receivers are mostly spies, whose
 * recorded calls are compared as text. Target cases run twice, once with a live receiver and once
 * with a null or destroyed one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "game/nodeweave/NWEventTrigger.h"
#include "game/nodeweave/NWMessage.h"
#include "game/nodeweave/NWTargets.h"
#include "tests/game/nodeweave/NWSpy.h"

using namespace engine;

namespace {

struct SplitCase {
    std::string message;
    std::vector<std::string> parts;
};

class NWSplitMessageTest : public ::testing::TestWithParam<SplitCase> {};

// The number of parts is one more than the number of dots: `.x.` has two dots and gives three
// parts. An empty message therefore still gives one empty part, so the list has a first element
// even then.
TEST_P(NWSplitMessageTest, SplitsAtEveryDotKeepingEmptyParts) {
    EXPECT_EQ(NWSplitMessage(GetParam().message), GetParam().parts);
}

INSTANTIATE_TEST_SUITE_P(Grammar, NWSplitMessageTest,
                         ::testing::Values(SplitCase{"", {""}}, SplitCase{"call", {"call"}},
                                           SplitCase{"ld.position.x", {"ld", "position", "x"}},
                                           SplitCase{"a..b", {"a", "", "b"}}, SplitCase{".", {"", ""}},
                                           SplitCase{"stvar.", {"stvar", ""}},
                                           SplitCase{".x.", {"", "x", ""}},
                                           SplitCase{"Call.X", {"Call", "X"}}));

// With `@` as the separator a dot is an ordinary character, so `coin.x` stays whole and can be
// split at its dot by a second call.
TEST(NWSplitMessage, SplitsAtAnotherSeparatorWhenAsked) {
    EXPECT_EQ(NWSplitMessage("spend@coin.x", '@'), (std::vector<std::string>{"spend", "coin.x"}));
}

// The returned number is the one shown in brackets in the log, 3 for a later part and 1 for the
// first. Handled is -1, so a caller can tell it from both, and its text form has to stay in step
// with the number.
TEST(NWWarnUnexpected, LogsTheExactWarningAndAnswersItsNumber) {
    LogCapture capture;
    EXPECT_EQ(NWWarnUnexpected("move.q", NWUnexpected::LaterPart), 3);
    EXPECT_EQ(NWWarnUnexpected("", NWUnexpected::FirstPart), 1);
    EXPECT_EQ(capture.Messages(LogLevel::Warning),
              (std::vector<std::string>{"Unexpected message `move.q` (3)", "Unexpected message `` (1)"}));
    EXPECT_EQ(NWResult::Handled, -1);
    EXPECT_EQ(std::string(NWResult::HandledText), "-1");
}

class NWComponentTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the runner exists before the
    // test body creates its first object and outlives the capture.
    HeadlessRunner runner;
    LogCapture capture;
};

// Between them the spy and the trigger cover the operations: the spy leaves GetS and GetC to the
// base, the trigger is asked the rest. Neutral means 0, an empty string or null.
TEST_F(NWComponentTest, OperationsNotOverriddenAnswerNeutrallyQuietlyAndDoNotPrepare) {
    auto* spy = GameObject::Create("spy")->AddComponent<NWSpy>();
    NWComponent* base = spy;
    EXPECT_EQ(base->GetS("anything"), "");
    EXPECT_EQ(base->GetC("anything"), nullptr);
    auto* trigger = GameObject::Create("trigger")->AddComponent<NWEventTrigger>();
    // The group exists under the very name that is asked for, so the neutral answers can't be put
    // down to an unknown name. The empty index below shows that the groups were not even prepared.
    trigger->eventGroups.push_back({"g", {}});
    NWComponent* other = trigger;
    EXPECT_EQ(other->SendI("g", 4), 0);
    EXPECT_EQ(other->SendF("g", 4), 0);
    EXPECT_EQ(other->SendS("g", "v"), "");
    other->SendC("g", spy);
    EXPECT_EQ(other->GetI("g"), 0);
    EXPECT_EQ(other->GetF("g"), 0);
    EXPECT_EQ(other->GetS("g"), "");
    EXPECT_EQ(other->GetC("g"), nullptr);
    EXPECT_EQ(spy->inits, 0);
    EXPECT_FALSE(spy->initialized);
    EXPECT_FALSE(trigger->initialized);
    EXPECT_TRUE(trigger->IndexedGroups().empty());
    EXPECT_TRUE(capture.Entries().empty());
}

// The spy's operations go through CheckInit, which runs Init on the first message. Three different
// operations follow one another here and the count stays at 1, so preparation belongs to the
// component and not to the operation.
TEST_F(NWComponentTest, TheFirstMessageToAnOverriddenOperationPreparesOnceOnly) {
    auto* spy = GameObject::Create("spy")->AddComponent<NWSpy>();
    spy->GetF("a");
    EXPECT_EQ(spy->inits, 1);
    EXPECT_TRUE(spy->initialized);
    spy->Send("b");
    spy->SendI("c", 1);
    EXPECT_EQ(spy->inits, 1);
}

struct TargetCase {
    const char* name;
    // A plain function pointer, which a lambda converts to only if it captures nothing. Whatever a
    // case needs has to come in through the two parameters.
    void (*fire)(const Ref<NWComponent>& receiver, NWComponent* value);
    NWSpy::Call expected;
};

// The parameter comes from WithParamInterface because NWComponentTest already derives from Test;
// TestWithParam would bring in a second Test base.
class NWTargetTest : public NWComponentTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(NWTargetTest, FiresItsOperationWithItsMessage) {
    auto* spy = GameObject::Create("spy")->AddComponent<NWSpy>();
    auto* value = GameObject::Create("value")->AddComponent<NWSpy>();
    GetParam().fire(spy, value);
    // Comparing with a list of one call also rules out a second call or a call to another
    // operation.
    EXPECT_EQ(spy->calls, std::vector<NWSpy::Call>{GetParam().expected});
}

// A target that was never set and one whose receiver has died must behave alike: one warning that
// names the message, and no crash.
TEST_P(NWTargetTest, AnUnsetOrDestroyedComponentWarnsAndCallsNothing) {
    GetParam().fire(nullptr, nullptr);
    EXPECT_EQ(capture.Messages(LogLevel::Warning),
              std::vector<std::string>{"Nodeweave target of message `m.x` has no component."});
    auto* spy = GameObject::Create("spy")->AddComponent<NWSpy>();
    // The reference is taken while the spy is alive. After the step the raw pointer must not be
    // used again, whereas the Ref can still be handed to a target.
    Ref<NWComponent> gone(spy);
    GameObject::Destroy(&spy->GetGameObject());
    runner.Step();
    // Drops the warning of the null case, since the comparison below expects exactly one entry.
    capture.Clear();
    GetParam().fire(gone, nullptr);
    EXPECT_EQ(capture.Messages(LogLevel::Warning),
              std::vector<std::string>{"Nodeweave target of message `m.x` has no component."});
}

// A target of the receiver with the message every case expects.
template <class T>
T Target(const Ref<NWComponent>& receiver) {
    // Works for any target type with the fields component and message. Send takes a different
    // argument in each type, so that call is left to the lambdas below.
    T target;
    target.component = receiver;
    target.message = "m.x";
    return target;
}

// Expected values are in the spy's text form: -12 is recorded as `-12`, 0.25f as `0.250000` by
// std::to_string, and a component as the name of its object. The last argument turns the case name
// into the test name, so names may hold only letters, digits and underscores and must differ.
INSTANTIATE_TEST_SUITE_P(
    AllTargets, NWTargetTest,
    ::testing::Values(
        TargetCase{"Message",
                   [](const Ref<NWComponent>& r, NWComponent*) { Target<NWMessageTarget>(r).Send(); },
                   {"Send", "m.x", ""}},
        TargetCase{"Integer",
                   [](const Ref<NWComponent>& r, NWComponent*) { Target<NWIntegerTarget>(r).Send(-12); },
                   {"SendI", "m.x", "-12"}},
        TargetCase{"Float",
                   [](const Ref<NWComponent>& r, NWComponent*) { Target<NWFloatTarget>(r).Send(0.25f); },
                   {"SendF", "m.x", "0.250000"}},
        TargetCase{"String",
                   [](const Ref<NWComponent>& r, NWComponent*) { Target<NWStringTarget>(r).Send("hello"); },
                   {"SendS", "m.x", "hello"}},
        TargetCase{"Component",
                   [](const Ref<NWComponent>& r, NWComponent* v) { Target<NWComponentTarget>(r).Send(v); },
                   {"SendC", "m.x", "value"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

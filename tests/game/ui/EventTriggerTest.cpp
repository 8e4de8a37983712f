/*
 * Drives an event trigger through simulated time and checks which of its events fire, when, and in
 * what order. Make builds a trigger whose listeners append to a shared record, and the tests then
 * start a run, advance the runner and compare the record. The cases cover offsets, refusal of
 * overlapping runs, touch locks, runs cut short, and starting through the play flags. Because the
 * record is never cleared, the expected lists and counts accumulate over a whole test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "game/ui/EventTrigger.h"
#include "game/ui/TouchBlocker.h"

using namespace engine;

namespace {

class EventTriggerTest : public ::testing::Test {
protected:
    // One trigger per offset; each records its index and the time it fired.
    EventTrigger* Make(const std::vector<float>& offsets) {
        ConstructionScope scope;
        auto* trigger = GameObject::Create("trigger")->AddComponent<EventTrigger>();
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            EventTrigger::Trigger t;
            t.offset = offsets[i];
            // The index is captured by value because i changes with each pass, and the time is
            // read when the event fires, not when it is registered.
            t.events.AddListener([this, i] { fired.push_back({static_cast<int>(i), Time::Now()}); });
            trigger->triggers.push_back(std::move(t));
        }
        return trigger;
    }
    // Drops the times, so tests can compare plain index lists.
    std::vector<int> Order() const {
        std::vector<int> order;
        for (const auto& f : fired)
            order.push_back(f.index);
        return order;
    }

    struct Fired {
        int index;
        double at;
    };
    // Declared before the runner: disabling at teardown may still fire events into it.
    std::vector<Fired> fired;
    HeadlessRunner runner;
    // Initialised from runner, so it has to be declared after it.
    const double frame = runner.FrameSeconds();
};

TEST_F(EventTriggerTest, EventsFireAtTheirOffsetsInTheOrderTheyExpire) {
    // The list order differs from the time order: indexes 0, 1, 2 expire at 0, 0.5 and 0.2
    // seconds, which gives 0, 2, 1.
    EventTrigger* trigger = Make({0, 0.5f, 0.2f});
    trigger->StartEvents();
    // An event without delay fires inside StartEvents, before any frame has run.
    EXPECT_EQ(Order(), std::vector<int>{0});
    runner.RunFor(1.0);
    // Must be an ASSERT, because the lines below index into fired.
    ASSERT_EQ(Order(), (std::vector<int>{0, 2, 1}));
    // Events fire on a frame, so one may come up to a frame late but not early; the 1e-9 absorbs
    // rounding.
    EXPECT_NEAR(fired[1].at, 0.2, frame + 1e-9);
    EXPECT_GE(fired[1].at, 0.2 - 1e-9);
    EXPECT_NEAR(fired[2].at, 0.5, frame + 1e-9);
    EXPECT_GE(fired[2].at, 0.5 - 1e-9);
}

TEST_F(EventTriggerTest, AnOffsetOfHalfAMicrosecondCountsAsNone) {
    // The first offset is 0.5 microseconds and fires at once, while the second, at 2 microseconds,
    // waits for the next step.
    EventTrigger* trigger = Make({0.0000005f, 0.000002f});
    trigger->StartEvents();
    EXPECT_EQ(Order(), std::vector<int>{0});
    runner.Step();
    EXPECT_EQ(Order(), (std::vector<int>{0, 1}));
}

TEST_F(EventTriggerTest, AnEmptyListFiresNothingAndRefusesNothing) {
    EventTrigger* trigger = Make({});
    trigger->refuseInvokeBeforeEventsFinished = true;
    trigger->StartEvents();
    EXPECT_FALSE(trigger->RefuseInvoke());
    runner.Steps(3);
    EXPECT_TRUE(fired.empty());
}

TEST_F(EventTriggerTest, ARunInProgressRefusesAnotherUntilItsLongestOffsetHasPassed) {
    EventTrigger* trigger = Make({0, 1.0f});
    trigger->refuseInvokeBeforeEventsFinished = true;
    trigger->StartEvents();
    runner.RunFor(0.5);
    // Refused as a whole: had it been accepted, the event without delay would have raised the
    // count to 2 at once.
    trigger->StartEvents();
    EXPECT_EQ(fired.size(), 1u);
    // Brings the run to 1.1 seconds, past its longest offset of 1.0, which also ends the refusal.
    runner.RunFor(0.6);
    EXPECT_EQ(fired.size(), 2u);
    trigger->StartEvents();
    EXPECT_EQ(fired.size(), 3u);
    runner.RunFor(1.1);
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 0, 1}));
}

struct BlockedCase {
    const char* name;
    bool withAnim;
};

class TouchBlockedTest : public EventTriggerTest, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(TouchBlockedTest, NothingFiresWhileEitherTouchLockIsHeld) {
    EventTrigger* trigger = Make({0, 0.2f});
    trigger->refuseInvokeWhileTouchBlocked = true;
    // The lock is reached through static calls and shared beyond this test, so the Release below
    // has to pass the same argument.
    TouchBlocker::Block(GetParam().withAnim);
    trigger->StartEvents();
    runner.RunFor(0.5);
    TouchBlocker::Release(GetParam().withAnim);
    // Still nothing fires after the release: the blocked start was dropped, not postponed.
    runner.RunFor(0.5);
    EXPECT_TRUE(fired.empty());
    trigger->StartEvents();
    EXPECT_EQ(fired.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Locks, TouchBlockedTest,
                         ::testing::Values(BlockedCase{"Plain", false}, BlockedCase{"WithAnimation", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The run is cut short by either action; the refusal must end with it.
struct CutShortCase {
    const char* name;
    // A plain function pointer, so the lambdas used for it cannot capture anything.
    void (*cut)(EventTrigger&);
};

class CutShortTest : public EventTriggerTest, public ::testing::WithParamInterface<CutShortCase> {};

TEST_P(CutShortTest, DropsThePendingEventsAndEndsTheRefusal) {
    EventTrigger* trigger = Make({0, 1.0f});
    trigger->refuseInvokeBeforeEventsFinished = true;
    trigger->StartEvents();
    runner.RunFor(0.3);
    GetParam().cut(*trigger);
    EXPECT_FALSE(trigger->RefuseInvoke());
    // Reaches 1.3 seconds after the start, beyond the 1.0 offset, so a pending event that survived
    // the cut would show up.
    runner.RunFor(1.0);
    EXPECT_EQ(Order(), std::vector<int>{0});
    trigger->StartEvents();
    EXPECT_EQ(Order(), (std::vector<int>{0, 0}));
    // The new run is refused against afresh, so the cut ended the earlier run without switching
    // the flag off.
    EXPECT_TRUE(trigger->RefuseInvoke());
    runner.RunFor(1.1);
    EXPECT_EQ(Order(), (std::vector<int>{0, 0, 1}));
}

// Deactivation switches the object straight back on, so the later StartEvents runs on an active
// object; the old run does not resume with it.
INSTANTIATE_TEST_SUITE_P(Ways, CutShortTest,
                         ::testing::Values(CutShortCase{"StopAllEvent",
                                                        [](EventTrigger& t) { t.StopAllEvent(); }},
                                           CutShortCase{"Deactivation",
                                                        [](EventTrigger& t) {
                                                            t.GetGameObject().SetActive(false);
                                                            t.GetGameObject().SetActive(true);
                                                        }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventTriggerTest, DisablingOnlyTheComponentKeepsTheRunAndItsRefusal) {
    EventTrigger* trigger = Make({0, 1.0f});
    trigger->refuseInvokeBeforeEventsFinished = true;
    trigger->StartEvents();
    // Unlike deactivating the whole object, this leaves the delayed event pending, and it still
    // fires at 1.0 seconds.
    trigger->SetEnabled(false);
    EXPECT_TRUE(trigger->RefuseInvoke());
    runner.RunFor(1.1);
    EXPECT_EQ(Order(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(trigger->RefuseInvoke());
}

TEST_F(EventTriggerTest, StartingOnAnInactiveObjectFiresOnlyTheUndelayedAndRefusesNothing) {
    EventTrigger* trigger = Make({0, 0.2f});
    trigger->refuseInvokeBeforeEventsFinished = true;
    trigger->GetGameObject().SetActive(false);
    // The event without delay fires even here, but the one at 0.2 seconds is discarded, so
    // reactivating the object does not bring it back.
    trigger->StartEvents();
    EXPECT_FALSE(trigger->RefuseInvoke());
    trigger->GetGameObject().SetActive(true);
    runner.RunFor(0.5);
    EXPECT_EQ(Order(), std::vector<int>{0});
}

TEST_F(EventTriggerTest, PlayFlagsFireOnStartEnableAndDisable) {
    EventTrigger* trigger;
    {
        ConstructionScope scope;
        trigger = Make({0});
        // The flag is set within the same construction scope as the object. Closing the scope
        // fires nothing; the first Step does.
        trigger->PlayOnStart(true);
    }
    EXPECT_TRUE(fired.empty());
    runner.Step();
    EXPECT_EQ(fired.size(), 1u);
    // Turned off so that the counts below come from the enable and disable flags alone.
    trigger->PlayOnStart(false);
    trigger->PlayOnEnable(true);
    trigger->PlayOnDisable(true);
    trigger->GetGameObject().SetActive(false);
    // Exactly one more than before, so setting PlayOnEnable on an object that is already active
    // did not fire by itself.
    EXPECT_EQ(fired.size(), 2u);
    trigger->GetGameObject().SetActive(true);
    EXPECT_EQ(fired.size(), 3u);
}

}  // namespace

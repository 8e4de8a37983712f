/*
 * Exercises a component that maps a message to a named group of triggers and fires their events,
 * at once or after an offset in seconds. The fixture's listeners append a label and the current
 * time to a shared list, while the tests advance the runner and compare that list with the
 * expected order and timing. Groups have to be added before the first message, since that is when
 * they are indexed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "game/nodeweave/NWEventTrigger.h"

using namespace engine;

namespace {

class NWEventTriggerTest : public ::testing::Test {
protected:
    // One group; each trigger records its label and the time it fired.
    NWEventTrigger* Make(const std::string& name, const std::vector<float>& offsets) {
        auto* trigger = GameObject::Create("trigger")->AddComponent<NWEventTrigger>();
        AddGroup(trigger, name, offsets);
        return trigger;
    }
    // Labels are the group name plus the position, so `open` gives open0, open1 and so on. Two
    // groups of one name produce equal labels, and such a test has to count instead.
    void AddGroup(NWEventTrigger* trigger, const std::string& name, const std::vector<float>& offsets) {
        NWEventTrigger::EventGroup group{name, {}};
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            NWEventTrigger::Trigger t;
            t.offset = offsets[i];
            // The label is copied because the loop's values are gone when a delayed trigger fires;
            // `this` must outlive the listener.
            t.events.AddListener([this, label = name + std::to_string(i)] {
                fired.push_back({label, Time::Now()});
            });
            group.triggers.push_back(std::move(t));
        }
        trigger->eventGroups.push_back(std::move(group));
    }
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (const auto& f : fired)
            labels.push_back(f.label);
        return labels;
    }

    struct Fired {
        std::string label;
        double at;
    };
    // Declared before the runner and so destroyed after it, which keeps the list available to
    // listeners while the runner exists.
    std::vector<Fired> fired;
    HeadlessRunner runner;
    LogCapture capture;
};

// The delayed trigger sits between the other two, yet comes last. After 0.45 seconds it is still
// waiting; at 0.55 its 0.5 has passed.
TEST_F(NWEventTriggerTest, ImmediateTriggersFireInOrderInsideSendAndDelayedOnesAfterTheirOffset) {
    NWEventTrigger* trigger = Make("open", {0, 0.5f, 0});
    trigger->Send("open");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"open0", "open2"}));
    runner.RunFor(0.45);
    EXPECT_EQ(fired.size(), 2u);
    runner.RunFor(0.1);
    ASSERT_EQ(Labels(), (std::vector<std::string>{"open0", "open2", "open1"}));
    EXPECT_GE(fired[2].at, 0.5 - 1e-9);
    EXPECT_TRUE(capture.Entries().empty());
}

// 0.0000011 lies just over the limit, so it waits for the next frame even though far less time
// than a frame was asked for.
TEST_F(NWEventTriggerTest, OffsetsUpToOneMicrosecondAndNegativeOnesFireAtOnce) {
    NWEventTrigger* trigger = Make("g", {0.000001f, -2.0f, 0.0000011f});
    trigger->Send("g");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"g0", "g1"}));
    runner.Step();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"g0", "g1", "g2"}));
}

TEST_F(NWEventTriggerTest, ADottedMessageIsLookedUpWholeAndNamesAreCaseSensitive) {
    NWEventTrigger* trigger = Make("show.panel", {0});
    AddGroup(trigger, "show", {0});
    trigger->Send("show.panel");
    EXPECT_EQ(Labels(), std::vector<std::string>{"show.panel0"});
    trigger->Send("Show.panel");
    EXPECT_EQ(capture.Messages(LogLevel::Warning),
              std::vector<std::string>{"Event group `Show.panel` not found."});
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(NWEventTriggerTest, AnUnknownGroupWarnsAndFiresNothing) {
    NWEventTrigger* trigger = Make("a", {0, 0.1f});
    trigger->Send("");
    trigger->Send("b");
    runner.RunFor(0.3);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(capture.Messages(LogLevel::Warning),
              (std::vector<std::string>{"Event group `` not found.", "Event group `b` not found."}));
}

// The second Send neither restarts nor replaces the first wait. The firings are due at 0.5 and
// 0.7, and the tolerance of one frame allows for firing on frame boundaries.
TEST_F(NWEventTriggerTest, SendingAgainWhileDelayedTriggersWaitStartsMoreThatEachFireOnce) {
    NWEventTrigger* trigger = Make("g", {0.5f});
    trigger->Send("g");
    runner.RunFor(0.2);
    trigger->Send("g");
    runner.RunFor(1.0);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_NEAR(fired[1].at - fired[0].at, 0.2, runner.FrameSeconds() + 1e-9);
}

TEST_F(NWEventTriggerTest, GroupsAreIndexedAtTheFirstMessageAndLaterEditsAreNotSeen) {
    NWEventTrigger* trigger = Make("a", {0});
    trigger->Send("a");
    AddGroup(trigger, "b", {0});
    trigger->Send("b");
    EXPECT_EQ(Labels(), std::vector<std::string>{"a0"});
    EXPECT_EQ(trigger->IndexedGroups().size(), 1u);
}

// The groups have one and two triggers, so a count of 2 means the later one alone; both together
// would give 3.
TEST_F(NWEventTriggerTest, TwoGroupsOfOneNameWarnAndTheLaterAnswers) {
    NWEventTrigger* trigger = Make("same", {0});
    AddGroup(trigger, "same", {0, 0});
    trigger->Send("same");
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_TRUE(
        capture.Contains(LogLevel::Warning, "Event group `same` is defined twice; the later one is used."));
}

TEST_F(NWEventTriggerTest, DelayedTriggersDieWithTheirObject) {
    NWEventTrigger* trigger = Make("g", {0.2f});
    trigger->Send("g");
    GameObject::Destroy(&trigger->GetGameObject());
    runner.RunFor(0.5);
    EXPECT_TRUE(fired.empty());
}

}  // namespace

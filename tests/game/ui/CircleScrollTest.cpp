/*
 * Checks a list whose children lie on an arc around a cursor, and the items that report when the
 * cursor enters or leaves them. The fixture builds seven children and sets the arc's figures; a
 * test then sets the cursor, steps the runner and reads visibility, position, rotation or the log
 * of events. Setting the cursor shows no effect on the children until that step. The last test
 * adds a slide, whose updates drive the cursor from a swipe.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/input/InputInjector.h"
#include "game/ui/CircleScroll.h"
#include "game/ui/ScrollItem.h"
#include "game/ui/StepSlideControl.h"

using namespace engine;

namespace {

constexpr int kChildren = 7;

// Compares as rotations, so q and -q are the same turn.
void ExpectTurnAboutZ(const Transform& t, float degrees) {
    const Quat want = Quat::AngleAxis(degrees, {0, 0, 1});
    const Quat got = t.LocalRotation();
    // For unit quaternions this is the cosine of half the angle between the two turns, up to sign.
    // The tolerance of 1e-5 therefore lets through a difference of about half a degree.
    const float dot = want.x * got.x + want.y * got.y + want.z * got.z + want.w * got.w;
    EXPECT_NEAR(std::abs(dot), 1.0f, 1e-5f) << "expected a turn of " << degrees << " degrees";
}

class CircleScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = GameObject::Create("circle");
        for (int i = 0; i < kChildren; ++i) {
            auto* child = GameObject::Create("item" + std::to_string(i), root);
            children.push_back(child);
            auto* item = child->AddComponent<ScrollItem>();
            items.push_back(item);
            // The index is captured by value because the loop variable is gone when the event
            // fires. The shared log keeps the order of events across items.
            item->onCursorIn.AddListener([this, i] { log.push_back("in" + std::to_string(i)); });
            item->onCursorOut.AddListener([this, i] { log.push_back("out" + std::to_string(i)); });
        }
        scroll = root->AddComponent<CircleScroll>();
        // A child is shown up to 45 degrees to either side. At 30 degrees per child that is 1.5
        // steps, the limit included.
        scroll->appearAngle = 90;
        scroll->distance = 30;
        // The full width of the range: a child is active when it is less than 0.5 away from the
        // cursor.
        scroll->cursorActiveRange = 1;
        scroll->radius = 100;
        scroll->minCursorValue = 0;
        // The cursor counts children from 0, so the last of the seven is at 6.
        scroll->maxCursorValue = kChildren - 1;
    }

    std::vector<int> Shown() const {
        std::vector<int> shown;
        for (int i = 0; i < kChildren; ++i)
            if (children[static_cast<std::size_t>(i)]->ActiveSelf())
                shown.push_back(i);
        return shown;
    }
    // Looks only at the children made in SetUp, as does Shown; a child added by a test has to be
    // checked directly.
    std::vector<int> Active() const {
        std::vector<int> active;
        for (int i = 0; i < kChildren; ++i)
            if (items[static_cast<std::size_t>(i)]->cursorIn)
                active.push_back(i);
        return active;
    }
    Transform& ChildTransform(int i) const { return children[static_cast<std::size_t>(i)]->GetTransform(); }

    HeadlessRunner runner;
    GameObject* root = nullptr;
    std::vector<GameObject*> children;
    std::vector<ScrollItem*> items;
    CircleScroll* scroll = nullptr;
    std::vector<std::string> log;
};

struct CursorCase {
    const char* name;
    float cursor;
    std::vector<int> shown;
    std::vector<int> active;
};

class CircleScrollCursorTest : public CircleScrollTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CircleScrollCursorTest, ShowsChildrenWithinHalfTheAppearAngleAndActivatesStrictlyInsideTheRange) {
    const auto& c = GetParam();
    scroll->SetCursor(c.cursor);
    runner.Step();
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(Active(), c.active);
}

// At 3.5 children 2 and 5 are exactly 45 degrees away and still shown, while 3 and 4 are exactly
// 0.5 away and no longer active. -4 is clamped to 0 and 11 to 6, where there are neighbours on one
// side only.
INSTANTIATE_TEST_SUITE_P(Cursors, CircleScrollCursorTest,
                         ::testing::Values(CursorCase{"OnAChild", 3, {2, 3, 4}, {3}},
                                           CursorCase{"EdgesOfBothRanges", 3.5f, {2, 3, 4, 5}, {}},
                                           CursorCase{"AtTheStart", 0, {0, 1}, {0}},
                                           CursorCase{"BelowTheMinimumClamps", -4, {0, 1}, {0}},
                                           CursorCase{"AboveTheMaximumClamps", 11, {5, 6}, {6}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Children 2 and 4 are one step from the cursor, 30 degrees each way. Their x offsets mirror each
// other, their y offsets are equal, and the turn takes the sign of the side.
TEST_F(CircleScrollTest, ChildrenSitOnTheArcAndTurnWithIt) {
    scroll->SetCursor(3);
    runner.Step();
    // sin 30 deg x 100 and (1 - cos 30 deg) x 100.
    const Vec3 right = ChildTransform(4).LocalPosition();
    EXPECT_NEAR(right.x, 50.0f, 1e-3f);
    EXPECT_NEAR(right.y, 13.3975f, 1e-3f);
    const Vec3 left = ChildTransform(2).LocalPosition();
    EXPECT_NEAR(left.x, -50.0f, 1e-3f);
    EXPECT_NEAR(left.y, 13.3975f, 1e-3f);
    EXPECT_NEAR(ChildTransform(3).LocalPosition().x, 0, 1e-5f);
    ExpectTurnAboutZ(ChildTransform(4), 30);
    ExpectTurnAboutZ(ChildTransform(2), -30);
}

TEST_F(CircleScrollTest, AVerticalListBendsToTheChosenSide) {
    // Swaps the axes: the 50 units along the list now go into y and the 13.3975 units of the bend
    // into x. The circle direction set next makes that bend negative, while the turn stays at 30
    // degrees.
    scroll->listDirection = -1;
    scroll->circleDirection = -1;
    scroll->SetCursor(3);
    runner.Step();
    const Vec3 below = ChildTransform(4).LocalPosition();
    EXPECT_NEAR(below.x, -13.3975f, 1e-3f);
    EXPECT_NEAR(below.y, 50.0f, 1e-3f);
    ExpectTurnAboutZ(ChildTransform(4), 30);
}

TEST_F(CircleScrollTest, StayRotationLeavesTheChildrensRotation) {
    scroll->stayRotation = true;
    // Set before the first step, so the arc has its chance to overwrite it. The position is still
    // laid out as usual.
    ChildTransform(4).SetLocalEulerAngles({0, 0, 12});
    scroll->SetCursor(3);
    runner.Step();
    ExpectTurnAboutZ(ChildTransform(4), 12);
    EXPECT_NEAR(ChildTransform(4).LocalPosition().x, 50.0f, 1e-3f);
}

TEST_F(CircleScrollTest, StartForgetsStaleStatesSilentlyAndMovingTheCursorReportsOnlyChanges) {
    // A leftover state on a child far from the cursor, which starts at 0. Clearing it must not
    // call the listeners, so `out5` is missing from the log.
    items[5]->cursorIn = true;
    runner.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"in0"}));
    scroll->SetCursor(1);
    runner.Step();
    // A second step with the cursor unmoved must add nothing.
    runner.Step();
    // Halfway between children 1 and 2 both are exactly 0.5 away, so 1 goes out and 2 does not
    // come in.
    scroll->SetCursor(1.5f);
    runner.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"in0", "out0", "in1", "out1"}));
}

TEST_F(CircleScrollTest, ANewChildJoinsTheArc) {
    scroll->SetCursor(6);
    runner.Step();
    // Built whole, then put under the arc, the way a template instance arrives.
    auto* extra = GameObject::Create("item7");
    auto* item = extra->AddComponent<ScrollItem>();
    extra->GetTransform().SetParent(&root->GetTransform(), false);
    // With the old maximum of 6 the cursor would be clamped there, one step short of the new
    // child, which would then not become active.
    scroll->maxCursorValue = kChildren;
    scroll->SetCursor(7);
    runner.Step();
    EXPECT_TRUE(item->cursorIn);
    EXPECT_TRUE(extra->ActiveSelf());
    EXPECT_FALSE(items[6]->cursorIn);
}

// The state an item starts in, the state it is told to take, and the events that must follow.
struct CursorInCase {
    bool before;
    bool set;
    std::vector<std::string> calls;
};

class ScrollItemTest : public ::testing::TestWithParam<CursorInCase> {
protected:
    HeadlessRunner runner;
};

TEST_P(ScrollItemTest, CursorInInvokesOnlyOnAChange) {
    const auto& c = GetParam();
    auto* item = GameObject::Create("item")->AddComponent<ScrollItem>();
    std::vector<std::string> calls;
    item->onCursorIn.AddListener([&] { calls.push_back("in"); });
    item->onCursorOut.AddListener([&] { calls.push_back("out"); });
    // Writing the field sets the state without calling a listener; the method of nearly the same
    // name, called next, compares and reports.
    item->cursorIn = c.before;
    item->CursorIn(c.set);
    EXPECT_EQ(item->cursorIn, c.set);
    EXPECT_EQ(calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(States, ScrollItemTest,
                         ::testing::Values(CursorInCase{false, false, {}}, CursorInCase{true, true, {}},
                                           CursorInCase{false, true, {"in"}},
                                           CursorInCase{true, false, {"out"}}));

TEST_F(CircleScrollTest, ASwipeOnTheSlideMovesTheArcOneChildOn) {
    auto* slide = GameObject::Create("slide")->AddComponent<StepSlideControl>();
    slide->minValue = 0;
    slide->maxValue = kChildren - 1;
    slide->nowPosition = 2;
    // Holds a Ref and tests it, so an update that comes after the arc has been destroyed does
    // nothing.
    slide->update.AddListener([ref = Ref<CircleScroll>(scroll)](float p) {
        if (ref)
            ref->SetCursor(p);
    });
    // Lets the slide hand its starting position of 2 to the arc before the finger goes down.
    runner.Steps(2);
    EXPECT_EQ(Active(), (std::vector<int>{2}));
    InputInjector input;
    input.Down(0, {100, 1200});
    runner.Step();
    // Seven moves of 100, each in a frame of its own. Multiples of 100 are exact in a float, so
    // the move to 800 is not lost to rounding.
    for (float x = 200; x <= 800; x += 100) {
        input.Move(0, {x, 1200});
        runner.Step();
    }
    // The finger rests for three frames before it lifts, and the run after that gives the slide
    // time to settle.
    runner.Steps(3);
    input.Up(0);
    runner.RunFor(0.5);
    // The swipe ends on a whole step: from 2 to 3 and no further, although the finger travelled
    // 700 units.
    EXPECT_FLOAT_EQ(scroll->Cursor(), 3);
    EXPECT_EQ(Active(), (std::vector<int>{3}));
    EXPECT_EQ(Shown(), (std::vector<int>{2, 3, 4}));
}

}  // namespace

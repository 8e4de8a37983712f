/*
 * Builds scroll views, sliders and a toggle group under the fixture's canvas, drives them with
 * injected fingers and the wheel, and checks the rectangles, values and events that result. Input
 * takes effect in the frame that runner.Step() plays, so a press, a move and a lift are followed
 * by a step of their own. The tests also step once after building, before the first touch. Because
 * canvas units are screen pixels, the expected numbers follow directly from the finger positions.
 */
#include <gtest/gtest.h>

#include "tests/support/Names.h"

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace uitest;

namespace {

using test_support::Numbered;

// The content can travel its own height less the 400 of the view: 800 for a content height of
// 1200, 2600 for 3000.
class ScrollRectTest : public UiFixture {
protected:
    // A 400 x 400 view centred on the screen over content 400 wide and tall enough, pinned to its top.
    ScrollRect* MakeScrollView(float contentHeight) {
        GameObject* view = MakeGraphic(canvas, "view", {400, 400});
        view->AddComponent<RectMask2D>();
        auto* scroll = view->AddComponent<ScrollRect>();
        scroll->SetHorizontal(false);
        // Anchored to the view's top edge across its full width, so a size of 0 in x means 400
        // wide. With the pivot at the top as well, the anchored y is 0 when scrolled to the top
        // and grows as the content moves up.
        content = MakeRect(view, "content", {0, contentHeight}, {}, {0, 1}, {1, 1}, {0.5f, 1});
        scroll->SetContent(Rt(content));
        return scroll;
    }
    float ContentY() { return Rt(content)->AnchoredPosition().y; }
    // Null until MakeScrollView has run, so ContentY() must not be called before it.
    GameObject* content = nullptr;
};

TEST_F(ScrollRectTest, ADragMovesTheContentAndInertiaCarriesItOn) {
    ScrollRect* scroll = MakeScrollView(3000);
    runner.Step();
    // The drag starts once the finger is 10 pixels away; from then on the content follows it exactly.
    Drag(kCentre, kCentre + Vec2{0, 300}, 6, false);
    // The finger moves 50 pixels a frame. The first move passes the threshold and starts the drag
    // there, leaving 300 - 50 = 250 for the content to follow.
    EXPECT_FLOAT_EQ(ContentY(), 250);
    EXPECT_TRUE(scroll->Dragging());
    input.Up(0);
    runner.Step();
    EXPECT_FALSE(scroll->Dragging());
    float released = ContentY();
    float speed = scroll->Velocity().y;
    EXPECT_GT(speed, 1000);

    std::vector<float> positions;
    // The frame limit ends the loop even if the speed never reaches exactly 0; the check after it
    // then fails instead of the test hanging.
    for (int i = 0; i < 600 && scroll->Velocity().y != 0; ++i) {
        runner.Step();
        positions.push_back(ContentY());
        EXPECT_LT(scroll->Velocity().y, speed);
        speed = scroll->Velocity().y;
    }
    EXPECT_EQ(scroll->Velocity().y, 0);
    ASSERT_GT(positions.size(), 10u);
    for (std::size_t i = 1; i < positions.size(); ++i)
        EXPECT_GE(positions[i], positions[i - 1]);
    // Exponential slow-down: the distance still to go is about the speed over ln(1 / rate).
    EXPECT_GT(positions.back() - released, 300);
    // The bottom edge is at 3000 - 400 = 2600. Stopping short of it shows that the slow-down alone
    // ended the motion, not the edge.
    EXPECT_LT(positions.back(), 2600);
}

TEST_F(ScrollRectTest, PulledPastTheTopItSpringsBack) {
    ScrollRect* scroll = MakeScrollView(1200);
    runner.Step();
    // Moving the finger down at the top pulls the content below its edge, which makes ContentY()
    // negative. The finger stays down so that the stretched state can be checked before the spring
    // starts.
    Drag(kCentre, kCentre + Vec2{0, -210}, 4, false);
    // 200 pixels of pull past the edge move the content much less.
    EXPECT_LT(ContentY(), 0);
    EXPECT_GT(ContentY(), -200);
    input.Up(0);
    runner.RunFor(1.0);
    EXPECT_NEAR(ContentY(), 0, 0.5);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-3);
}

TEST_F(ScrollRectTest, NormalizedPositionRunsFromTopOneToBottomZero) {
    ScrollRect* scroll = MakeScrollView(1200);
    runner.Step();
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
    scroll->SetVerticalNormalizedPosition(0);
    // y = (1 - position) * 800, so 0 gives 800 and 0.25 gives 600.
    EXPECT_FLOAT_EQ(ContentY(), 800);
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(ContentY(), 600);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.25f);
}

TEST_F(ScrollRectTest, ADragThatStartsOnAButtonScrollsAndCancelsTheClick) {
    MakeScrollView(3000);
    // The item's centre lies 200 below the content's top, and so does the view's centre, which
    // puts the item under kCentre until the content scrolls.
    GameObject* item = MakeGraphic(content, "item", {300, 100}, {0, -200}, {0.5f, 1}, {0.5f, 1});
    int clicks = 0;
    item->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    runner.Step();
    Vec2 onItem = kCentre + Vec2{0, 0};
    Tap(onItem);
    EXPECT_EQ(clicks, 1);
    // The button travels with the content, so the finger is still over it when it lifts. It is the
    // drag that suppresses the click, not a release outside the button.
    Drag(onItem, onItem + Vec2{0, 100}, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(ContentY(), 50);
}

TEST_F(ScrollRectTest, TheWheelScrollsVerticalContent) {
    ScrollRect* scroll = MakeScrollView(1200);
    scroll->SetScrollSensitivity(20);
    scroll->SetMovementType(MovementType::Clamped);
    runner.Step();
    input.Scroll(kCentre, {0, -3});
    runner.Step();
    // Three notches at a sensitivity of 20 give 60; a negative wheel y scrolls towards the bottom.
    EXPECT_FLOAT_EQ(ContentY(), 60);
    input.Scroll(kCentre, {0, 10});
    runner.Step();
    // Ten notches back would give 60 - 200 = -140, and clamped movement stops at the top edge
    // without a stretch.
    EXPECT_FLOAT_EQ(ContentY(), 0);
}

class SliderTest : public UiFixture {
protected:
    // A 200 wide slider centred on the screen: its left end is at x 440.
    Slider* MakeSlider() {
        GameObject* root = MakeGraphic(canvas, "slider", {200, 40});
        auto* slider = root->AddComponent<Slider>();
        // Both areas stretch over the whole slider with no inset, so the fill and handle anchors
        // inside them are fractions of the full 200 width.
        GameObject* fillArea = MakeRect(root, "fill area", {0, 0}, {}, {0, 0}, {1, 1});
        fill = MakeGraphic(fillArea, "fill", {0, 0}, {}, {0, 0}, {0, 1});
        GameObject* handleArea = MakeRect(root, "handle area", {0, 0}, {}, {0, 0}, {1, 1});
        handle = MakeGraphic(handleArea, "handle", {20, 40});
        slider->SetFillRect(Rt(fill));
        slider->SetHandleRect(Rt(handle));
        // Records the notifications in order, which lets the tests also catch extra or missing
        // ones.
        slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
        return slider;
    }
    GameObject* fill = nullptr;
    GameObject* handle = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, PressingAndDraggingSetTheValue) {
    Slider* slider = MakeSlider();
    slider->SetRange(0, 10);
    slider->SetWholeNumbers(true);
    runner.Step();
    // 60 of 200 is 0.3 of the range 0 to 10, which is 3. The next move gives 0.74, or 7.4, rounded
    // to 7; x 900 is past the right end at 640 and clamps to 10.
    input.Down(0, {440 + 60, 960});
    runner.Step();
    EXPECT_EQ(slider->Value(), 3);
    input.Move(0, {440 + 148, 960});
    runner.Step();
    EXPECT_EQ(slider->Value(), 7);
    input.Move(0, {900, 960});
    runner.Step();
    EXPECT_EQ(slider->Value(), 10);
    input.Up(0);
    runner.Step();
    // One notification per change: setting the range and whole numbers sent none, and neither did
    // lifting the finger.
    EXPECT_EQ(values, (std::vector<float>{3, 7, 10}));
    EXPECT_EQ(Rt(fill)->AnchorMax().x, 1);
    EXPECT_EQ(Rt(handle)->AnchorMin().x, 1);
}

TEST_F(SliderTest, ReversedDirectionAndValuesSetInCode) {
    Slider* slider = MakeSlider();
    slider->SetDirection(SliderDirection::RightToLeft);
    runner.Step();
    // A quarter of the way from the left is three quarters of the way from the right, where this
    // direction has its zero.
    input.Down(0, {440 + 50, 960});
    runner.Step();
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
    input.Up(0);
    runner.Step();
    // Moves the fill and the handle but leaves the recorded values as they were.
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(values, (std::vector<float>{0.75f}));
    // Reversed, the fill keeps its right edge and its left anchor moves to 1 - value.
    EXPECT_FLOAT_EQ(Rt(fill)->AnchorMin().x, 0.5f);
    EXPECT_FLOAT_EQ(Rt(handle)->AnchorMin().x, 0.5f);
    slider->SetValue(5);
    EXPECT_FLOAT_EQ(slider->Value(), 1);
}

TEST_F(UiFixture, TogglesInAGroupTurnEachOtherOff) {
    GameObject* groupObject = MakeRect(canvas, "group", {600, 100});
    auto* group = groupObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        // Centres 200 apart with boxes 100 wide, so the tap at +200 can hit toggle 2 alone.
        GameObject* go = MakeGraphic(groupObject, Numbered("t", i), {100, 100}, {-200.0f + 200 * i, 0});
        GameObject* check = MakeGraphic(go, "check", {50, 50});
        auto* t = go->AddComponent<Toggle>();
        t->SetGraphic(check->GetComponent<Graphic>());
        t->SetGroup(group);
        t->onValueChanged.AddListener(
            [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    toggles[0]->SetIsOn(true);
    runner.Step();
    Tap(kCentre + Vec2{200, 0});
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[2]->IsOn());
    // The check mark is shown and hidden through its alpha; its object stays in place.
    EXPECT_EQ(toggles[0]->CheckGraphic()->Tint().a, 0);
    EXPECT_EQ(toggles[2]->CheckGraphic()->Tint().a, 1);
    // The last one on stays on when the group does not allow switching off.
    Tap(kCentre + Vec2{200, 0});
    EXPECT_TRUE(toggles[2]->IsOn());
    group->SetAllowSwitchOff(true);
    Tap(kCentre + Vec2{200, 0});
    EXPECT_FALSE(toggles[2]->IsOn());
    EXPECT_FALSE(group->AnyTogglesOn());
    // The toggle that loses its place reports before the new one does, and the refused switch-off
    // in between adds no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "2+", "2-"}));
}

}  // namespace

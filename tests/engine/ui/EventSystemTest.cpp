/*
 * Checks which object receives a touch and in what order its events arrive. Helpers attach
 * listeners that append "name.event" strings to a shared log, and each test compares that log with
 * the exact sequence it expects, so an extra event fails as surely as a missing one. Touches go
 * through simulated input at positions relative to the screen centre. The hierarchy is stepped
 * first, because hits depend on finished layout. Tests with several gestures clear the log between
 * them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerEventTrigger.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace uitest;

namespace {

class EventSystemTest : public UiFixture {
protected:
    std::vector<std::string> log;

    // The graphic gives the button an area to hit. The listener copies the name, since it runs
    // long after this call has returned.
    Button* MakeButton(GameObject* parent, const std::string& name, Vec2 size, Vec2 pos = {}) {
        GameObject* go = MakeGraphic(parent, name, size, pos);
        auto* b = go->AddComponent<Button>();
        b->onClick.AddListener([this, name] { log.push_back(name + ".click"); });
        return b;
    }
    // Records the five pointer events of one object. The listeners take the event data by
    // reference but log just the object's name, so the log shows order and target.
    PointerEventTrigger* Trace(GameObject* go) {
        auto* t = go->AddComponent<PointerEventTrigger>();
        std::string n = go->Name();
        t->onPointerEnter.AddListener([this, n](PointerEventData&) { log.push_back(n + ".enter"); });
        t->onPointerExit.AddListener([this, n](PointerEventData&) { log.push_back(n + ".exit"); });
        t->onPointerDown.AddListener([this, n](PointerEventData&) { log.push_back(n + ".down"); });
        t->onPointerUp.AddListener([this, n](PointerEventData&) { log.push_back(n + ".up"); });
        t->onPointerClick.AddListener([this, n](PointerEventData&) { log.push_back(n + ".click"); });
        return t;
    }
};

TEST_F(EventSystemTest, AClickReachesOnlyTheTopmostButton) {
    MakeButton(canvas, "under", {300, 300});
    // A later sibling lies on top, so this one wins where the two overlap.
    MakeButton(canvas, "over", {100, 100});
    runner.Step();
    Tap(kCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"over.click"}));
    log.clear();
    // 120 is past the upper button's half width of 50 but within the lower one's 150; the 200 used
    // further down misses both.
    Tap(kCentre + Vec2{120, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"under.click"}));
    log.clear();
    Tap(kCentre + Vec2{200, 0});
    EXPECT_TRUE(log.empty());
}

TEST_F(EventSystemTest, AHigherSortingOrderWinsOverHierarchyOrder) {
    // Created first, yet its order of 5 beats the later canvas's 1.
    GameObject* high = MakeCanvas(5);
    MakeButton(high, "high", {100, 100});
    GameObject* later = MakeCanvas(1);
    MakeButton(later, "low", {100, 100});
    runner.Step();
    Tap(kCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"high.click"}));
}

TEST_F(EventSystemTest, APanelThatBlocksRaycastsStopsTheClickUntilItsGroupLetsThrough) {
    MakeButton(canvas, "button", {100, 100});
    GameObject* panel = MakeGraphic(canvas, "panel", {1080, 1920});
    auto* group = panel->AddComponent<CanvasGroup>();
    runner.Step();
    Tap(kCentre);
    EXPECT_TRUE(log.empty());
    // The panel has no click handler, but it is still the object under the pointer, and that is
    // enough to keep the button from being reached.
    EXPECT_TRUE(events->IsPointerOverGameObject(0));

    group->SetBlocksRaycasts(false);
    Tap(kCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"button.click"}));
}

TEST_F(EventSystemTest, ANonInteractableGroupDisablesTheButtonsUnderIt) {
    GameObject* holder = MakeRect(canvas, "holder", {400, 400});
    auto* group = holder->AddComponent<CanvasGroup>();
    Button* button = MakeButton(holder, "button", {100, 100});
    runner.Step();
    group->SetInteractable(false);
    runner.Step();
    EXPECT_FALSE(button->IsInteractable());
    Tap(kCentre);
    EXPECT_TRUE(log.empty());
    // Gives the colour transition time to finish, since the tint fades towards the disabled colour
    // instead of jumping to it.
    runner.RunFor(0.5);
    EXPECT_EQ(button->TargetGraphic()->Tint(), button->Colors().disabled);

    // A child group that ignores its parents is interactable again.
    auto* inner = button->GetGameObject().AddComponent<CanvasGroup>();
    inner->SetIgnoreParentGroups(true);
    // Asked straight after the change with no step in between, so the groups' effect has to be
    // current already.
    EXPECT_TRUE(button->IsInteractable());
    Tap(kCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"button.click"}));
}

TEST_F(EventSystemTest, PointerEventsComeInOrderAndLeavingCancelsTheClick) {
    GameObject* a = MakeGraphic(canvas, "a", {100, 100});
    Trace(a);
    GameObject* b = MakeGraphic(canvas, "b", {100, 100}, {300, 0});
    Trace(b);
    runner.Step();
    Tap(kCentre);
    // The exit follows the click because a lifted finger is no longer over anything.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.down", "a.up", "a.click", "a.exit"}));

    log.clear();
    // Press a, slide onto b, lift: a hears up but no click; the trigger takes the drag itself.
    events->SetPixelDragThreshold(1000);
    input.Down(0, kCentre);
    // One step per change, so that press, move and lift are handled as separate frames.
    runner.Step();
    input.Move(0, kCentre + Vec2{300, 0});
    runner.Step();
    input.Up(0, kCentre + Vec2{300, 0});
    runner.Step();
    // The up event goes to the object that was pressed, even though the finger is over b by then;
    // b gets neither up nor click.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.down", "a.exit", "b.enter", "a.up", "b.exit"}));
}

TEST_F(EventSystemTest, MasksAndSoftMasksHideWhatLiesOutsideThemFromRayCasts) {
    GameObject* clip = MakeRect(canvas, "clip", {100, 100});
    clip->AddComponent<RectMask2D>();
    MakeButton(clip, "inside", {400, 100});
    runner.Step();
    // Within the button's half width of 200 but outside the mask's 50, so the hidden part of the
    // button must not react.
    Tap(kCentre + Vec2{150, 0});
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(events->IsPointerOverGameObject(0));
    Tap(kCentre + Vec2{40, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"inside.click"}));

    log.clear();
    // A left inset of 60 moves the mask's left edge from -50 to +10 relative to the centre, so a
    // tap at -20, which would have hit before, now misses.
    clip->GetComponent<RectMask2D>()->SetPadding({60, 0, 0, 0});
    Tap(kCentre + Vec2{-20, 0});
    EXPECT_TRUE(log.empty());
}

TEST_F(EventSystemTest, TwoFingersPressTwoButtonsAtOnce) {
    MakeButton(canvas, "left", {100, 100}, {-300, 0});
    MakeButton(canvas, "right", {100, 100}, {300, 0});
    runner.Step();
    input.Down(0, kCentre + Vec2{-300, 0});
    input.Down(1, kCentre + Vec2{300, 0});
    runner.Step();
    EXPECT_TRUE(events->IsPointerOverGameObject(0));
    EXPECT_TRUE(events->IsPointerOverGameObject(1));
    // Pointer 2 was not pressed, so it is over nothing.
    EXPECT_FALSE(events->IsPointerOverGameObject(2));
    // Lifted in the opposite order to show that each finger keeps its own pressed button; the log
    // follows the lifts, not the presses.
    input.Up(1);
    runner.Step();
    input.Up(0);
    runner.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"right.click", "left.click"}));
}

TEST_F(EventSystemTest, InactiveAndDisabledGraphicsAreNotHit) {
    Button* button = MakeButton(canvas, "button", {100, 100});
    GameObject* cover = MakeGraphic(canvas, "cover", {200, 200});
    // An inactive cover would otherwise take the tap, being the later and larger sibling.
    cover->SetActive(false);
    runner.Step();
    Tap(kCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"button.click"}));
    log.clear();
    // The button itself stays enabled; without a graphic that accepts ray casts it simply cannot
    // be hit.
    button->GetGameObject().GetComponent<Graphic>()->SetRaycastTarget(false);
    Tap(kCentre);
    EXPECT_TRUE(log.empty());
}

}  // namespace

/*
 * Checks the adapter that turns movement of a ScrollRect into nodeweave messages. MakeView builds
 * a view with tall content and gives the adapter its targets; the tests then move the content by
 * finger, by inertia or by setting the position, and look at what the receivers got. The messages
 * carry no position, so a receiver that needs it has to read it from the content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "game/nodeweave/NWCalc.h"
#include "game/nodeweave/NWRectTransform.h"
#include "game/nodeweave/NWScrollRect.h"
#include "game/nodeweave/NWText.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/game/nodeweave/NWSpy.h"

using namespace uitest;

namespace {

class NWScrollRectTest : public UiFixture {
protected:
    // A 400 x 400 vertical view in the screen centre over 3000 units of content, with its adapter.
    NWScrollRect* MakeView(std::vector<NWMessageTarget> targets) {
        // Lives until the function returns, so adding the components, linking the content and
        // filling in the targets all happen inside one construction scope.
        ConstructionScope scope;
        GameObject* view = MakeGraphic(canvas, "view", {400, 400});
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->SetHorizontal(false);
        // Anchored to the top edge of the view with its pivot at the top, so the content's offset
        // is 0 at the start and grows to 3000 - 400 = 2600 at the end.
        GameObject* content = MakeRect(view, "content", {0, 3000}, {}, {0, 1}, {1, 1}, {0.5f, 1});
        scroll->SetContent(Rt(content));
        auto* nw = view->AddComponent<NWScrollRect>();
        nw->onValueChanged = std::move(targets);
        return nw;
    }
    // Null until MakeView has run; the tests move the view through it.
    ScrollRect* scroll = nullptr;
    LogCapture capture;
};

TEST_F(NWScrollRectTest, ADragSendsEveryTargetInOrderOncePerMove) {
    auto* first = GameObject::Create("first")->AddComponent<NWSpy>();
    auto* second = GameObject::Create("second")->AddComponent<NWSpy>();
    MakeView({{first, "moved"}, {second, "also"}});
    runner.Step();
    // Building and settling the view is not a move, so nothing may have been sent yet.
    EXPECT_TRUE(first->calls.empty());
    // The last argument leaves the finger down; it is lifted below by input.Up, which separates
    // the calls of the drag from those of the inertia.
    Drag(kCentre, kCentre + Vec2{0, 300}, 6, false);
    ASSERT_FALSE(first->calls.empty());
    EXPECT_EQ(first->calls.size(), second->calls.size());
    EXPECT_EQ(first->calls[0], (NWSpy::Call{"Send", "moved", ""}));
    EXPECT_EQ(second->calls[0], (NWSpy::Call{"Send", "also", ""}));
    std::size_t whileDragging = first->calls.size();
    input.Up(0);
    runner.RunFor(0.5);
    // Inertia keeps moving the content, and every move is reported.
    EXPECT_GT(first->calls.size(), whileDragging);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(NWScrollRectTest, ReceiversReadThePositionThemselves) {
    // On each move the calculator reads the content's offset and shows it in a text.
    GameObject* label = MakeRect(canvas, "label", {200, 50});
    label->AddComponent<Text>();
    auto* text = label->AddComponent<NWText>();
    auto* calc = GameObject::Create("calc")->AddComponent<NWCalc>();
    // The calculator's segment is filled in only after this, because it needs the adapter on the
    // content, which MakeView creates. That is in time, as nothing moves before the first step.
    MakeView({{calc, "call.show"}});
    auto* offset = scroll->Content()->GetGameObject().AddComponent<NWRectTransform>();
    // On `call.show` the first entry reads the content's offset and the second passes that value
    // to the text with `F0` as its message, which shows it without decimals.
    calc->segments.push_back(
        {"show", {{NWCalc::Op::getf, 0, "ld.anchorPosition.y", offset}, {NWCalc::Op::callf, 0, "F0", text}}});
    runner.Step();
    // 3000 units of content in a 400 view: half way is 1300 down.
    scroll->SetVerticalNormalizedPosition(0.5f);
    runner.Step();
    EXPECT_EQ(label->GetComponent<Text>()->GetText(), "1300");
    // The normalized position counts from the bottom, so 0.25 means that 0.75 of the 2600 units
    // have been scrolled past: 1950.
    scroll->SetVerticalNormalizedPosition(0.25f);
    runner.Step();
    EXPECT_EQ(label->GetComponent<Text>()->GetText(), "1950");
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(NWScrollRectTest, AViewThatOutlivesItsAdapterStopsSending) {
    auto* spy = GameObject::Create("spy")->AddComponent<NWSpy>();
    NWScrollRect* nw = MakeView({{spy, "moved"}});
    runner.Step();
    // Destroys only the component; the view and its ScrollRect live on. The spy is alive too, so a
    // listener left behind on the view would show up as a recorded call, or run on a dead adapter.
    GameObject::Destroy(nw);
    runner.Step();
    scroll->SetVerticalNormalizedPosition(0.5f);
    runner.Step();
    EXPECT_TRUE(spy->calls.empty());
}

TEST_F(NWScrollRectTest, WithoutAScrollViewItWarnsOnce) {
    // No step follows, so the warning has to come while the component is being added.
    auto* nw = MakeRect(canvas, "bare", {10, 10})->AddComponent<NWScrollRect>();
    (void)nw;
    EXPECT_EQ(capture.Messages(LogLevel::Warning),
              std::vector<std::string>{"NWScrollRect on `bare` found no scroll view."});
}

}  // namespace

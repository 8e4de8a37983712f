/*
 * Follows messages all the way to what they change: widget properties, world and local transforms,
 * meshes, tweens and shown text. The road tests send through the shared rig and read the widget
 * back directly, mostly also checking that nothing was logged. The missing-widget tests put
 * adapters on a bare object and check the single error each one reports. The lifecycle tests
 * record messages in a spy and compare their order with the frames that were stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/nodeweave/NWCalc.h"
#include "game/nodeweave/NWLifecycleMessage.h"
#include "game/nodeweave/NWTargets.h"
#include "game/ui/TweenInfo.h"
#include "game/ui/TweenManager.h"
#include "tests/game/nodeweave/NWAdapterRig.h"
#include "tests/game/nodeweave/NWSpy.h"

using namespace engine;

namespace {

// The capture is built after the rig, so a check for an empty log covers just what the test itself
// does.
class NWAdapterRoadTest : public ::testing::Test {
protected:
    HeadlessRunner runner;
    nwtest::AdapterRig rig;
    LogCapture capture;
};

// Each write must leave the other coordinate alone: from (100, 40), `sizeDelta.x` with 250 gives
// (250, 40). The 0.5 in the expected anchors and pivot is the untouched half.
TEST_F(NWAdapterRoadTest, RectCoordinatesAreWrittenOneAtATimeAndReadBack) {
    rig.rect->SetSizeDelta({100, 40});
    EXPECT_EQ(rig.nwRect->SendF("sizeDelta.x", 250), -1);
    EXPECT_EQ(rig.rect->SizeDelta(), (Vec2{250, 40}));
    EXPECT_EQ(rig.nwRect->SendF("anchorMin.y", 0.25f), -1);
    EXPECT_EQ(rig.rect->AnchorMin(), (Vec2{0.5f, 0.25f}));
    EXPECT_EQ(rig.nwRect->SendF("anchorMax.x", 1), -1);
    EXPECT_EQ(rig.rect->AnchorMax(), (Vec2{1, 0.5f}));
    EXPECT_EQ(rig.nwRect->SendF("pivot.x", 0), -1);
    EXPECT_EQ(rig.rect->Pivot(), (Vec2{0, 0.5f}));
    EXPECT_EQ(rig.nwRect->SendF("anchorPosition.y", -30), -1);
    EXPECT_EQ(rig.rect->AnchoredPosition().y, -30);
    EXPECT_EQ(rig.nwRect->GetF("ld.sizeDelta.x"), 250);
    EXPECT_EQ(rig.nwRect->GetF("ld.anchorMin.y"), 0.25f);
    EXPECT_EQ(rig.nwRect->GetF("ld.anchorPosition.y"), -30);
    EXPECT_TRUE(capture.Entries().empty());
}

// Traced along x with the parent at 10 and scaled by 2: world position 16 is local (16 - 10) / 2 =
// 3, and translating by 4 in world space gives 20. Along y, local 1 is world 2, and a local
// translate of 1 more makes local 2.
TEST_F(NWAdapterRoadTest, TransformWritesSetAddAndTurnInWorldOrLocalSpace) {
    auto* parent = GameObject::Create("parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    auto* child = GameObject::Create("child", parent);
    child->GetTransform().SetLocalScale({3, 1, 1});
    auto* nw = child->AddComponent<NWTransform>();

    EXPECT_EQ(nw->SendF("position.x", 16), -1);
    EXPECT_FLOAT_EQ(child->GetTransform().LocalPosition().x, 3);
    EXPECT_EQ(nw->SendF("translate.x", 4), -1);
    EXPECT_FLOAT_EQ(child->GetTransform().Position().x, 20);
    EXPECT_EQ(nw->SendF("localPosition.y", 1), -1);
    EXPECT_FLOAT_EQ(child->GetTransform().Position().y, 2);
    EXPECT_EQ(nw->SendF("localTranslate.y", 1), -1);
    EXPECT_FLOAT_EQ(child->GetTransform().LocalPosition().y, 2);
    // The lossy scale includes the parent, 2 * 3 = 6, while the local scale stays 3.
    EXPECT_FLOAT_EQ(nw->GetF("ld.lossyScale.x"), 6);
    EXPECT_FLOAT_EQ(nw->GetF("ld.localScale.x"), 3);
    EXPECT_EQ(nw->SendF("localScale.z", 5), -1);
    EXPECT_EQ(child->GetTransform().LocalScale(), (Vec3{3, 1, 5}));

    // rotate turns by an amount, whereas rotation below sets one angle and keeps the others, so y
    // is still 90 after z is written.
    EXPECT_EQ(nw->SendF("rotate.y", 90), -1);
    Vec3 euler = child->GetTransform().Rotation().EulerAngles();
    EXPECT_NEAR(euler.x, 0, 1e-3);
    EXPECT_NEAR(euler.y, 90, 1e-3);
    EXPECT_NEAR(euler.z, 0, 1e-3);
    EXPECT_NEAR(nw->GetF("ld.rotation.y"), 90, 1e-3);
    // Angles read back normalised: -30 about z is 330.
    EXPECT_EQ(nw->SendF("rotation.z", -30), -1);
    EXPECT_NEAR(nw->GetF("ld.rotation.z"), 330, 1e-3);
    EXPECT_NEAR(nw->GetF("ld.rotation.y"), 90, 1e-3);
    EXPECT_TRUE(capture.Entries().empty());
}

// A false state answers -1 and not 0, which leaves 0 for properties that are not handled. With the
// parent inactive the child is inactive in the hierarchy but still active itself.
TEST_F(NWAdapterRoadTest, ActivityReadsCountTheParentsOrNot) {
    auto* parent = GameObject::Create("parent");
    auto* nw = GameObject::Create("child", parent)->AddComponent<NWTransform>();
    EXPECT_EQ(nw->GetI("gameObject.activeInHierarchy"), 1);
    parent->SetActive(false);
    EXPECT_EQ(nw->GetI("gameObject.activeInHierarchy"), -1);
    EXPECT_EQ(nw->GetI("gameObject.activeSelf"), 1);
    nw->GetGameObject().SetActive(false);
    EXPECT_EQ(nw->GetI("gameObject.activeSelf"), -1);
}

TEST_F(NWAdapterRoadTest, ShapePropertiesReachTheShapesAndTheirMeshes) {
    // The plain name sets the corners together; a suffix such as br then changes one of them, and
    // the others keep 12.
    EXPECT_EQ(rig.nwBox->SendF("radius", 12), -1);
    EXPECT_EQ(rig.box->TopLeftRadius(), 12);
    EXPECT_EQ(rig.box->BottomRightRadius(), 12);
    EXPECT_EQ(rig.nwBox->SendF("radius.br", 3), -1);
    EXPECT_EQ(rig.box->BottomRightRadius(), 3);
    EXPECT_EQ(rig.box->TopRightRadius(), 12);
    // "radius" reads the common radius, not a corner.
    EXPECT_EQ(rig.nwBox->GetF("radius"), 12);
    EXPECT_EQ(rig.nwBox->GetF("radius.br"), 3);
    EXPECT_EQ(rig.nwBox->SendF("inflate", 5), -1);
    EXPECT_EQ(rig.nwBox->SendF("blur", 2), -1);
    EXPECT_EQ(rig.nwBox->SendF("thickness", 4), -1);
    EXPECT_EQ(rig.box->Inflate(), 5);
    EXPECT_EQ(rig.nwBox->GetF("blur"), 2);
    EXPECT_EQ(rig.nwBox->GetF("thickness"), 4);

    EXPECT_EQ(rig.nwCircle->SendF("angle", 90), -1);
    EXPECT_EQ(rig.nwCircle->SendF("thickness", 3), -1);
    EXPECT_EQ(rig.nwCircle->SendF("blur", 1), -1);
    EXPECT_EQ(rig.nwCircle->SendI("detail", 12), -1);
    EXPECT_EQ(rig.circle->Angle(), 90);
    EXPECT_EQ(rig.circle->Detail(), 12);
    EXPECT_EQ(rig.nwCircle->GetF("thickness"), 3);
    EXPECT_EQ(rig.nwCircle->GetF("blur"), 1);
    EXPECT_EQ(rig.nwCircle->GetI("detail"), 12);
    // The setters only mark the shape as changed; the step builds the mesh, so the vertex counts
    // can be checked only after it.
    EXPECT_TRUE(rig.box->VerticesDirty());
    runner.Step();
    EXPECT_GT(rig.box->Mesh().CurrentVertCount(), 0);
    EXPECT_GT(rig.circle->Mesh().CurrentVertCount(), 0);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(NWAdapterRoadTest, ATweenDrivesACircleFillThroughTheCalculator) {
    // Frames of 0.1 s against a duration of 0.2 s put the tween exactly half way after the first
    // step.
    runner.SetFrameSeconds(0.1);
    GameObject::Create("TweenManager")->AddComponent<TweenManager>();
    // fill = progress * 0.5 + 0.25
    auto* calc = GameObject::Create("calc")->AddComponent<NWCalc>();
    // The operations run in order on the incoming value: multiply by 0.5, add 0.25, then pass the
    // result to the circle as `fill`. Progress 0.5 gives 0.5 * 0.5 + 0.25 = 0.5, and progress 1
    // gives 0.75.
    calc->segments.push_back({"fill",
                              {{NWCalc::Op::muli, 0.5f, "", {}},
                               {NWCalc::Op::addi, 0.25f, "", {}},
                               {NWCalc::Op::callf, 0, "fill", rig.nwCircle}}});
    auto* tween = calc->GetGameObject().AddComponent<TweenInfo>();
    tween->tweenType = TweenType::NWComponent;
    tween->targetComponent = calc;
    // The part after "call." is the name of the calculator segment to run.
    tween->nwMessage = "call.fill";
    tween->duration = 0.2f;
    tween->Play();
    std::vector<float> fills;
    for (int i = 0; i < 4; ++i) {
        runner.Step();
        fills.push_back(rig.circle->Fill());
    }
    // Half way after one frame, then the end value, which stays.
    EXPECT_EQ(fills, (std::vector<float>{0.5f, 0.75f, 0.75f, 0.75f}));
    EXPECT_TRUE(capture.Messages(LogLevel::Warning).empty());
}

TEST_F(NWAdapterRoadTest, TextShowsMessagesAndFormattedNumbers) {
    rig.nwText->Send("Hello.World");
    EXPECT_EQ(rig.text->GetText(), "Hello.World");
    EXPECT_EQ(rig.nwText->SendI("", 42), -1);
    EXPECT_EQ(rig.text->GetText(), "42");
    // 2.25 is exact in binary, so this is a true tie, and the expected 2.3 shows that it rounds
    // away from zero.
    EXPECT_EQ(rig.nwText->SendF("F1", 2.25f), -1);
    EXPECT_EQ(rig.text->GetText(), "2.3");
    // GetS takes no notice of its message and returns the text now shown.
    EXPECT_EQ(rig.nwText->GetS("ignored"), "2.3");
    EXPECT_TRUE(capture.Entries().empty());
}

// The object has neither a UI rectangle nor a widget, so adapters added to it find nothing to
// drive.
class NWMissingWidgetTest : public ::testing::Test {
protected:
    HeadlessRunner runner;
    LogCapture capture;
    GameObject* plain = GameObject::Create("plain");
};

// Four calls lead to one error, so a message sent each frame does not flood the log. The sends
// still answer -1 as if accepted, and the read gives an empty string.
TEST_F(NWMissingWidgetTest, TextWithoutAWidgetReportsOnceAndStillAnswers) {
    auto* nw = plain->AddComponent<NWText>();
    nw->Send("x");
    EXPECT_EQ(nw->SendF("", 1), -1);
    EXPECT_EQ(nw->SendI("", 1), -1);
    EXPECT_EQ(nw->GetS(""), "");
    EXPECT_EQ(capture.Messages(LogLevel::Error),
              std::vector<std::string>{"NWText on `plain` found neither a plain nor a rich text widget."});
}

TEST_F(NWMissingWidgetTest, TextFallsBackToARichWidgetTheBuilderGave) {
    auto* other = GameObject::Create<ui::RectTransform>("other");
    auto* widget = other->AddComponent<ui::Text>();
    auto* nw = plain->AddComponent<NWText>();
    // Set after the component was added, yet still used by the first message, and with no error
    // logged in between.
    nw->tmpText = widget;
    nw->Send("shown");
    EXPECT_EQ(widget->GetText(), "shown");
    EXPECT_TRUE(capture.Entries().empty());
}

// Valid writes answer -1 and reads answer 0 even with nothing to act on. Each adapter reports its
// missing widget once, although it gets two or three messages.
TEST_F(NWMissingWidgetTest, RectAndShapesWithoutTheirWidgetChangeNothingAndNeverCrash) {
    auto* rect = plain->AddComponent<NWRectTransform>();
    auto* box = plain->AddComponent<NWShapeBox>();
    auto* circle = plain->AddComponent<NWShapeCircle>();
    EXPECT_EQ(rect->SendF("pivot.x", 1), -1);
    EXPECT_EQ(rect->GetF("ld.pivot.x"), 0);
    EXPECT_EQ(box->SendF("radius", 1), -1);
    EXPECT_EQ(box->GetF("radius"), 0);
    EXPECT_EQ(circle->SendI("detail", 1), -1);
    EXPECT_EQ(circle->GetI("detail"), 0);
    EXPECT_EQ(circle->GetF("fill"), 0);
    EXPECT_EQ(capture.Messages(LogLevel::Error),
              (std::vector<std::string>{
                  "NWRectTransform on `plain` found no UI rectangle; its messages change nothing.",
                  "NWShapeBox on `plain` found no rounded-box shape; its messages change nothing.",
                  "NWShapeCircle on `plain` found no circle shape; its messages change nothing."}));
    // Unknown messages still warn as usual.
    EXPECT_EQ(box->SendF("nope", 1), 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Unexpected message `nope` (1)"));
}

class NWLifecycleRoadTest : public ::testing::Test {
protected:
    HeadlessRunner runner;
    LogCapture capture;
    NWSpy* spy = GameObject::Create("spy")->AddComponent<NWSpy>();

    // The targets must be in place before the component wakes, since enabling sends at once. The
    // scope closes on return, so the caller already finds both enable messages in the spy.
    NWLifecycleMessage* MakeLifecycle() {
        ConstructionScope scope;
        auto* life = GameObject::Create("life")->AddComponent<NWLifecycleMessage>();
        life->start = {{spy, "start"}};
        life->update = {{spy, "update"}};
        life->onEnable = {{spy, "enable"}, {spy, "enable2"}};
        life->onDisable = {{spy, "disable"}};
        return life;
    }
    // Joins operation and message into one string, such as "Send:start", so that a whole sequence
    // can be compared at once.
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const auto& c : spy->calls)
            out.push_back(c.operation + ":" + c.message);
        return out;
    }
};

TEST_F(NWLifecycleRoadTest, LifeEventsBecomeMessagesInOrder) {
    NWLifecycleMessage* life = MakeLifecycle();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Send:enable", "Send:enable2"}));
    // Two frames give one start, sent before the first update, and two updates.
    runner.Steps(2);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Send:enable", "Send:enable2", "Send:start", "Send:update",
                                                "Send:update"}));
    spy->calls.clear();
    life->SetEnabled(false);
    // A frame passes while the component is disabled and must add no update between disable and
    // enable.
    runner.Step();
    life->SetEnabled(true);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Send:disable", "Send:enable", "Send:enable2"}));
    spy->calls.clear();
    // Destruction is not immediate: the next step still sends an update before the object goes.
    GameObject::Destroy(&life->GetGameObject());
    runner.Step();
    // The last frame's update, then the disable before destruction; start never comes again.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Send:update", "Send:disable"}));
    spy->calls.clear();
    // One more frame proves that nothing is sent after the destruction.
    runner.Step();
    EXPECT_TRUE(spy->calls.empty());
}

TEST_F(NWLifecycleRoadTest, ATargetWhoseComponentWasDestroyedWarnsAndTheOthersStillFire) {
    NWLifecycleMessage* life = MakeLifecycle();
    auto* doomed = GameObject::Create("doomed")->AddComponent<NWSpy>();
    // The target that will vanish comes first in the list, so the test shows that its failure does
    // not stop the one after it.
    life->update = {{doomed, "gone"}, {spy, "update"}};
    runner.Step();
    GameObject::Destroy(&doomed->GetGameObject());
    // The destruction takes effect during this step. The spy and the log are cleared afterwards,
    // so the checks cover one full frame without the component.
    runner.Step();
    spy->calls.clear();
    capture.Clear();
    runner.Step();
    EXPECT_EQ(Sent(), std::vector<std::string>{"Send:update"});
    EXPECT_EQ(capture.Messages(LogLevel::Warning),
              std::vector<std::string>{"Nodeweave target of message `gone` has no component."});
}

// Here the target is a real adapter instead of the spy, so the start message travels through
// NWText into the shown text.
TEST_F(NWLifecycleRoadTest, LifecycleMessagesDriveAnotherAdapter) {
    nwtest::AdapterRig rig;
    {
        // The inner block closes the scope before the first check, so the empty text there shows
        // that start waits for the first frame and is not sent on waking.
        ConstructionScope scope;
        auto* life = GameObject::Create("life")->AddComponent<NWLifecycleMessage>();
        life->start = {{rig.nwText, "Ready"}};
    }
    EXPECT_EQ(rig.text->GetText(), "");
    runner.Step();
    EXPECT_EQ(rig.text->GetText(), "Ready");
}

}  // namespace

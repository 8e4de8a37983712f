/*
 * Runs the layout components on small hand-built rectangles and checks the scale, position or size
 * they write. Each test fixes the screen size or the rectangles, adds a component, fills its
 * public fields and then steps the runner, because the results are read only after a frame has
 * passed. Expected values are worked out from the screen and rectangle sizes.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/device/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/LayoutHelpers.h"

using namespace engine;
using engine::ui::RectTransform;

namespace {

class LayoutHelpersTest : public ::testing::Test {
protected:
    RectTransform* MakeRect(const char* name, Vec2 size, GameObject* parent = nullptr) {
        // Creating the object with RectTransform as its transform type is what makes the
        // static_cast below valid.
        auto* go = GameObject::Create<RectTransform>(name, parent);
        auto* r = static_cast<RectTransform*>(&go->GetTransform());
        r->SetSizeDelta(size);
        return r;
    }
    void SetScreen(int w, int h) { Screen::Current().SetSize(w, h); }
    HeadlessRunner runner;
};

struct MatchCase {
    int width, height;
    float match;
};

class CanvasScaleControlTable : public LayoutHelpersTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(CanvasScaleControlTable, MatchesWidthOnlyOnScreensTallerThanSixteenByNine) {
    SetScreen(GetParam().width, GetParam().height);
    auto* go = GameObject::Create<RectTransform>("canvas");
    auto* scaler = go->AddComponent<engine::ui::CanvasScaler>();
    // 0.25 is neither of the expected results, so a 0 or 0.5 read afterwards must have been
    // written by the control.
    scaler->SetMatchWidthOrHeight(0.25f);
    auto* control = go->AddComponent<CanvasScaleControl>();
    control->canvasScaler = scaler;
    runner.Step();
    EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight(), GetParam().match);
}

// Height over width decides: 2400 / 1080 is about 2.22, above 16 / 9 (about 1.78), and gives 0.
// The two portrait screens at exactly 16:9 and the landscape one stay at 0.5, so the comparison is
// strict.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleControlTable,
                         ::testing::Values(MatchCase{1080, 1920, 0.5f}, MatchCase{1080, 2400, 0.0f},
                                           MatchCase{1920, 1080, 0.5f}, MatchCase{720, 1280, 0.5f}));

TEST_F(LayoutHelpersTest, UIScaleControlExpandsToATallerScreenAndIgnoresSameRatioResizes) {
    SetScreen(1440, 2960);
    RectTransform* rect = MakeRect("design", {1080, 1920});
    auto* control = rect->GetGameObject().AddComponent<UIScaleControl>();
    control->rectTransform = rect;
    control->targetSize = {1080, 1920};
    runner.Step();
    // The width ratio is 1440 / 1080 = 1.33 and the height ratio 2960 / 1920 = 1.54. The larger
    // one goes to both axes, so the design covers the screen without distortion.
    EXPECT_NEAR(rect->LocalScale().x, 2960.0f / 1920.0f, 1e-5);
    EXPECT_NEAR(rect->LocalScale().y, 2960.0f / 1920.0f, 1e-5);
    // The scale is reset by hand so that a second write would show. 720 x 1480 has the ratio of
    // 1440 x 2960, so the 1 must survive.
    rect->SetLocalScale({1, 1, 1});
    SetScreen(720, 1480);  // same ratio
    runner.Step();
    EXPECT_FLOAT_EQ(rect->LocalScale().x, 1);
}

TEST_F(LayoutHelpersTest, FixedWidthOfAStretchedRectangleDoesNotDivideByZero) {
    RectTransform* parent = MakeRect("parent", {500, 500});
    RectTransform* rect = MakeRect("stretched", {0, 0}, &parent->GetGameObject());
    // Anchors spread over the parent leave a size delta of 0, which is no usable divisor for a
    // fixed width. The scale is expected to stay 1.
    rect->SetAnchors({0, 0}, {1, 1});
    auto* control = rect->GetGameObject().AddComponent<UIScaleControl>();
    control->rectTransform = rect;
    control->scaleType = UIScaleControl::ScaleType::FixedWidth;
    runner.Step();
    Vec3 s = rect->LocalScale();
    EXPECT_TRUE(std::isfinite(s.x));
    EXPECT_FLOAT_EQ(s.x, 1);
}

TEST_F(LayoutHelpersTest, SafeAreaHelperMovesOrShrinksOutOfTheUnsafeArea) {
    EXPECT_FLOAT_EQ(SafeAreaHelper::Size(), 0);
    Screen::Current().SetSafeArea({0, 0, 1080, 1800});
    EXPECT_FLOAT_EQ(SafeAreaHelper::Size(), 120);
    RectTransform* moved = MakeRect("moved", {100, 400});
    moved->GetGameObject().AddComponent<SafeAreaHelper>();
    RectTransform* shrunk = MakeRect("shrunk", {100, 400});
    // With the pivot on the top edge, moving down by 120 and shrinking from 400 to 280 leaves the
    // bottom edge at -400.
    shrunk->SetPivot({0.5f, 1});
    shrunk->GetGameObject().AddComponent<SafeAreaHelper>()->shrink = true;
    runner.Step();
    EXPECT_FLOAT_EQ(moved->AnchoredPosition().y, -120);
    EXPECT_FLOAT_EQ(shrunk->AnchoredPosition().y, -120);
    EXPECT_FLOAT_EQ(shrunk->SizeDelta().y, 280);
}

TEST_F(LayoutHelpersTest, RelativeAlignPositionsOnlyTheUnstretchedAxis) {
    RectTransform* target = MakeRect("target", {300, 200});
    RectTransform* rect = MakeRect("aligned", {10, 10});
    rect->SetAnchors({0, 0.5f}, {1, 0.5f});  // stretched in x
    rect->SetPivot({0.5f, 1});
    rect->SetAnchoredPosition({7, 0});
    auto* align = rect->GetGameObject().AddComponent<RelativeAlign>();
    align->target = target;
    align->offset = {0, 5};
    runner.Step();
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 7);
    // The height gives 200 * 0.5 + 5 = 105, while x keeps the 7 set by hand.
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, 200 * (1 - 0.5f) + 5);
}

TEST_F(LayoutHelpersTest, ChildSizeFitterCopiesTheChosenAxesAndRemovesItselfWithNone) {
    RectTransform* target = MakeRect("target", {300, 200});
    RectTransform* rect = MakeRect("follower", {10, 10});
    auto* fitter = rect->GetGameObject().AddComponent<ChildSizeFitter>();
    fitter->target = target;
    fitter->matchHeight = true;
    RectTransform* idle = MakeRect("idle", {10, 10});
    // A Ref tests false once its component is gone, which a raw pointer could not show.
    Ref<ChildSizeFitter> idleFitter(idle->GetGameObject().AddComponent<ChildSizeFitter>());
    runner.Steps(2);
    EXPECT_EQ(rect->SizeDelta(), (Vec2{10, 200}));
    EXPECT_FALSE(idleFitter);
}

}  // namespace

/*
 * Checks how a canvas is scaled to the screen and how nested canvases inherit scale and sorting.
 * The table-driven test compares the factor for each screen shape with a value worked out by hand,
 * then confirms that the scaled canvas covers the screen exactly. The other tests cover a fixed
 * factor, a change of screen size and a canvas inside another. Scale and size are brought up to
 * date by a runner step, so each test steps before reading them.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestSupport.h"

using namespace uitest;

namespace {

struct ScaleCase {
    // Becomes part of the test name, so it must be unique and hold just letters, digits and
    // underscores.
    const char* name;
    int width, height;
    // Expand takes the smaller of the two ratios and Shrink the larger. On 1920 x 1080 the ratios
    // are 1.778 and 0.5625, so Expand gives 0.5625 and Shrink 1.778.
    ScreenMatchMode mode;
    // 0 follows the width ratio and 1 the height ratio.
    float match;
    // For the tall screen with a match of 0.5 this is the square root of 1 x 1.25, about 1.118.
    float scale;
};

// Factors computed by hand: width ratio w / 1080, height ratio h / 1920, and for a match of 0.5 the
// geometric mean of the two.
const ScaleCase kScaleCases[] = {
    {"reference", 1080, 1920, ScreenMatchMode::MatchWidthOrHeight, 0, 1},
    {"small_width", 720, 1280, ScreenMatchMode::MatchWidthOrHeight, 0, 720.0f / 1080},
    {"small_height", 720, 1280, ScreenMatchMode::MatchWidthOrHeight, 1, 1280.0f / 1920},
    {"large", 1440, 2560, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1440.0f / 1080},
    {"wide_width", 1920, 1080, ScreenMatchMode::MatchWidthOrHeight, 0, 1920.0f / 1080},
    {"wide_height", 1920, 1080, ScreenMatchMode::MatchWidthOrHeight, 1, 1080.0f / 1920},
    {"wide_half", 1920, 1080, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.0f},
    {"wide_expand", 1920, 1080, ScreenMatchMode::Expand, 0, 1080.0f / 1920},
    {"wide_shrink", 1920, 1080, ScreenMatchMode::Shrink, 0, 1920.0f / 1080},
    {"tall_half", 1080, 2400, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.1180340f},
};

class CanvasScaling : public ::testing::TestWithParam<ScaleCase> {
protected:
    HeadlessRunner runner;
};

TEST_P(CanvasScaling, FitsTheCanvasToTheScreen) {
    const ScaleCase& c = GetParam();
    // Set before the step that lays out the canvas. The reference size is left at the scaler's
    // default, which the table takes to be 1080 x 1920.
    Screen::Current().SetSize(c.width, c.height);
    GameObject* go = MakeCanvas();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->SetScreenMatchMode(c.mode);
    scaler->SetMatchWidthOrHeight(c.match);
    runner.Step();
    auto* canvas = go->GetComponent<Canvas>();
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5);
    RectTransform* rt = Rt(go);
    // The canvas measures itself in its own units: 1920 x 1080 at a scale of 1.778 is 1080 x
    // 607.5.
    EXPECT_NEAR(rt->Size().x, c.width / c.scale, 1e-2);
    EXPECT_NEAR(rt->Size().y, c.height / c.scale, 1e-2);
    // The canvas covers the screen exactly in screen pixels.
    auto corners = rt->WorldCorners();
    ExpectNear(corners[0], {0, 0}, "bottom-left");
    ExpectNear(corners[2], {static_cast<float>(c.width), static_cast<float>(c.height)}, "top-right");
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaling, ::testing::ValuesIn(kScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasScalerTest, ConstantPixelSizeAndAScreenChangeInTheNextLayoutPhase) {
    HeadlessRunner runner;
    GameObject* go = MakeCanvas();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->SetScaleMode(ScaleMode::ConstantPixelSize);
    scaler->SetScaleFactor(2);
    // Both anchors and the pivot sit at the top right, so corner 2 of this rectangle must stay on
    // the screen's top-right corner at any size.
    GameObject* corner = MakeRect(go, "corner", {100, 100}, {}, {1, 1}, {1, 1}, {1, 1});
    runner.Step();
    EXPECT_EQ(Rt(go)->Size(), (Vec2{540, 960}));
    ExpectNear(Rt(corner)->WorldCorners()[2], {1080, 1920}, "corner");

    Screen::Current().SetSize(720, 1280);
    runner.Step();
    EXPECT_EQ(Rt(go)->Size(), (Vec2{360, 640}));
    ExpectNear(Rt(corner)->WorldCorners()[2], {720, 1280}, "corner after resize");
    // At a scale of 2 the 100-unit square covers 200 pixels: 720 - 200 = 520 and 1280 - 200 =
    // 1080.
    ExpectNear(Rt(corner)->WorldCorners()[0], {520, 1080}, "corner size in pixels");
}

TEST(CanvasScalerTest, NestedCanvasesUseTheRootScaleAndSortOnTheirOwnOnlyWhenOverriding) {
    HeadlessRunner runner;
    Screen::Current().SetSize(720, 1280);
    GameObject* root = MakeCanvas(3);
    root->AddComponent<CanvasScaler>();
    GameObject* inner = MakeRect(root, "inner", {100, 100});
    auto* nested = inner->AddComponent<Canvas>();
    runner.Step();
    // The nested canvas has no scaler and takes the root's factor. Both ratios are equal on this
    // screen, so the match setting makes no difference.
    EXPECT_NEAR(nested->ScaleFactor(), 720.0f / 1080, 1e-6);
    EXPECT_FALSE(nested->IsSortingRoot());
    // Until it overrides sorting, a nested canvas shares the key of its root and is not sorted
    // separately.
    EXPECT_EQ(nested->SortKey(), root->GetComponent<Canvas>()->SortKey());
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(9);
    // The override is visible at once, with no step in between.
    EXPECT_TRUE(nested->IsSortingRoot());
    EXPECT_GT(nested->SortKey(), root->GetComponent<Canvas>()->SortKey());
    auto sorted = UISystem::Current().SortingCanvases();
    ASSERT_EQ(sorted.size(), 2u);
    // The list ascends by sort key, so order 9 comes after the root's 3.
    EXPECT_EQ(sorted[1], nested);
}

}  // namespace

/*
 * Checks the draw list that the UI produces for a frame: geometry, colours, clip rectangles and
 * order. Each test builds a small hierarchy under the fixture's canvas, steps the runner once so
 * that layout and drawing happen, and then finds the command by the instance id of its object.
 * Layout has y up from the centre while draw commands have y down from the top left, so expected
 * values are converted by hand. A graphic that is culled, hidden or fully transparent shows up as
 * a missing command.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace uitest;

namespace {

class CanvasDrawTest : public UiFixture {
protected:
    const std::vector<DrawCommand>& Commands() { return UISystem::Current().LastDrawList().Commands(); }
    // Returns the first command drawn for the object, or null if it drew nothing. The pointer
    // refers into the latest draw list, so look it up again after each Step.
    const DrawCommand* CommandOf(GameObject* go) {
        for (const auto& c : Commands()) {
            if (c.sourceId == go->InstanceId())
                return &c;
        }
        return nullptr;
    }
};

TEST_F(CanvasDrawTest, AGraphicIsAQuadInScreenPixelsWithTheOriginTopLeft) {
    GameObject* g = MakeGraphic(canvas, "g", {100, 50}, {10, 20});
    g->GetComponent<Graphic>()->SetColor({0.5f, 1, 1, 1});
    runner.Step();
    const DrawCommand* cmd = CommandOf(g);
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->vertices.size(), 4u);
    // Two triangles share the diagonal from vertex 0 to vertex 2, which are the top-left and
    // bottom-right corners checked below.
    EXPECT_EQ(cmd->indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
    // Top-left corner: x 540 + 10 - 50, y up 960 + 20 + 25 = 1005, so 915 from the top.
    EXPECT_EQ(cmd->vertices[0].position, (Vec2{500, 915}));
    // The size added to the top-left corner: 500 + 100 and 915 + 50.
    EXPECT_EQ(cmd->vertices[2].position, (Vec2{600, 965}));
    EXPECT_EQ(cmd->vertices[0].uv, (Vec2{0, 0}));
    EXPECT_EQ(cmd->vertices[2].uv, (Vec2{1, 1}));
    EXPECT_EQ(cmd->vertices[0].color, (Color{0.5f, 1, 1, 1}));
    EXPECT_FALSE(cmd->clip.enabled);
}

TEST_F(CanvasDrawTest, ASoftRectMaskClipsItsChildrenInTheDrawList) {
    GameObject* mask = MakeGraphic(canvas, "mask", {400, 200});
    auto* soft = mask->AddComponent<RectMask2D>();
    soft->SetSoftness({20, 10});
    GameObject* inside = MakeGraphic(mask, "inside", {100, 100});
    GameObject* outside = MakeGraphic(mask, "outside", {100, 100}, {400, 0});
    runner.Step();
    EXPECT_FALSE(CommandOf(mask)->clip.enabled);  // a mask does not clip its own graphic
    const DrawCommand* cmd = CommandOf(inside);
    ASSERT_NE(cmd, nullptr);
    // The mask is centred on (540, 960), so its left edge is 540 - 200 = 340 and its top edge 960
    // - 100 = 860, followed by width, height and softness.
    EXPECT_EQ(cmd->clip, (DrawClip{true, 340, 860, 400, 200, {20, 10}}));
    // This child spans x 890 to 990, wholly beyond the mask's right edge at 740.
    EXPECT_EQ(CommandOf(outside), nullptr);  // culled

    // Insets can change every frame; the clip follows.
    soft->SetPadding({50, 0, 100, 20});
    runner.Step();
    EXPECT_EQ(CommandOf(inside)->clip, (DrawClip{true, 390, 880, 250, 180, {20, 10}}));
}

TEST_F(CanvasDrawTest, NestedMasksIntersectAndScaleWithTheCanvas) {
    canvas->AddComponent<CanvasScaler>()->SetScaleMode(ScaleMode::ConstantPixelSize);
    canvas->GetComponent<CanvasScaler>()->SetScaleFactor(2);
    GameObject* outer = MakeRect(canvas, "outer", {200, 100});
    outer->AddComponent<RectMask2D>()->SetSoftness({5, 5});
    GameObject* inner = MakeRect(outer, "inner", {100, 200}, {50, 0});
    inner->AddComponent<Mask>();
    GameObject* g = MakeGraphic(inner, "g", {50, 50});
    runner.Step();
    // outer spans x 340..740, y 860..1060 on screen (scale 2); inner x 540..740, y 760..1160.
    EXPECT_EQ(CommandOf(g)->clip, (DrawClip{true, 540, 860, 200, 200, {10, 10}}));
}

TEST_F(CanvasDrawTest, AMaskCanHideItsOwnGraphic) {
    GameObject* mask = MakeGraphic(canvas, "mask", {400, 200});
    mask->AddComponent<Mask>()->SetShowMaskGraphic(false);
    GameObject* child = MakeGraphic(mask, "child", {100, 100});
    runner.Step();
    EXPECT_EQ(CommandOf(mask), nullptr);
    // Hiding the mask's graphic must not hide what is under it.
    EXPECT_NE(CommandOf(child), nullptr);
}

TEST_F(CanvasDrawTest, GroupAlphaMultipliesAndZeroAlphaDrawsNothing) {
    GameObject* holder = MakeRect(canvas, "holder", {400, 400});
    auto* group = holder->AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    GameObject* g = MakeGraphic(holder, "g", {100, 100});
    g->GetComponent<Graphic>()->SetColor({1, 1, 1, 0.5f});
    runner.Step();
    // The group's 0.5 times the graphic's own 0.5.
    EXPECT_FLOAT_EQ(CommandOf(g)->vertices[0].color.a, 0.25f);
    group->SetAlpha(0);
    runner.Step();
    EXPECT_EQ(CommandOf(g), nullptr);
}

TEST_F(CanvasDrawTest, CanvasesDrawBySortingOrderAndHierarchyOrderWithin) {
    GameObject* top = MakeCanvas(10);
    GameObject* a = MakeGraphic(top, "a", {10, 10});
    GameObject* b = MakeGraphic(canvas, "b", {10, 10});
    GameObject* c = MakeGraphic(canvas, "c", {10, 10});
    GameObject* nestedObject = MakeRect(canvas, "nested", {10, 10});
    auto* nested = nestedObject->AddComponent<Canvas>();
    // Takes the nested canvas out of its parent's order. Its child d then draws last, at order 20,
    // although e comes later in the hierarchy.
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(20);
    GameObject* d = MakeGraphic(nestedObject, "d", {10, 10});
    GameObject* e = MakeGraphic(canvas, "e", {10, 10});
    runner.Step();
    // A copy is sorted, so the system's own list keeps its order. Sorting is needed because the
    // commands carry their draw order in a key.
    DrawList sorted = UISystem::Current().LastDrawList();
    sorted.Sort();
    std::vector<std::uint64_t> order;
    for (const auto& cmd : sorted.Commands())
        order.push_back(cmd.sourceId);
    EXPECT_EQ(order, (std::vector<std::uint64_t>{b->InstanceId(), c->InstanceId(), e->InstanceId(),
                                                 a->InstanceId(), d->InstanceId()}));
}

TEST_F(CanvasDrawTest, TransitionTintMultipliesWithoutARebuild) {
    GameObject* g = MakeGraphic(canvas, "g", {100, 100});
    auto* graphic = g->GetComponent<Graphic>();
    runner.Step();
    std::uint64_t built = graphic->MeshVersion();
    graphic->SetTint({0.5f, 0.5f, 0.5f, 1});
    runner.Step();
    // An unchanged version shows that the mesh was not rebuilt, so the tint has to be applied when
    // the command is made from it.
    EXPECT_EQ(graphic->MeshVersion(), built);
    EXPECT_EQ(CommandOf(g)->vertices[0].color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

}  // namespace

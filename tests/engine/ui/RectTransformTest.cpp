/*
 * Checks the arithmetic that turns anchors, pivot, size delta and anchored position into a
 * rectangle, and back again when a position, offset or edge is written. A table covers fixed,
 * stretched and mixed anchors, and single tests cover resizing, pivots, scale and rotation. All of
 * them use a 400 x 300 parent centred on the world origin. No test steps the runner, so the
 * geometry has to be right as soon as it is read after a write.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestSupport.h"

using namespace uitest;

namespace {

// The first five vectors are inputs in the order MakeRect needs them renamed to; the rest are
// expected results. The initialisers are positional, so the field order must match the table.
struct AnchorCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    // Measured from the rectangle's own pivot, as x, y, width and height: a centred 100 x 50 gives
    // (-50, -25, 100, 50).
    Rect rect;
    Vec2 localPosition, worldBottomLeft, worldTopRight;
};

// The parent is 400 x 300 with its pivot in the centre at the world origin: it spans (-200, -150)
// to (200, 150). Expected values worked out by hand from the anchor rules.
const AnchorCase kAnchorCases[] = {
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {100, 50},
     {10, 20},
     {-50, -25, 100, 50},
     {10, 20},
     {-40, -5},
     {60, 45}},
    {"bottom_left",
     {0, 0},
     {0, 0},
     {0, 0},
     {100, 50},
     {10, 20},
     {0, 0, 100, 50},
     {-190, -130},
     {-190, -130},
     {-90, -80}},
    {"top_right",
     {1, 1},
     {1, 1},
     {1, 1},
     {100, 50},
     {-10, -20},
     {-100, -50, 100, 50},
     {190, 130},
     {90, 80},
     {190, 130}},
    {"stretch",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {-20, -40},
     {0, 0},
     {-190, -130, 380, 260},
     {0, 0},
     {-190, -130},
     {190, 130}},
    {"top_bar",
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, 60},
     {0, -10},
     {-200, -60, 400, 60},
     {0, 140},
     {-200, 80},
     {200, 140}},
    {"partial_stretch",
     {0.25f, 0},
     {0.75f, 1},
     {0, 0},
     {10, -20},
     {5, 10},
     {0, 0, 210, 280},
     {-95, -140},
     {-95, -140},
     {115, 140}},
};

class RectTransformAnchors : public ::testing::TestWithParam<AnchorCase> {
protected:
    HeadlessRunner runner;
};

// In partial_stretch the anchors span half of 400, so the width is 200 + 10 = 210, and the height
// is 300 - 20 = 280. With a zero pivot, the position is measured from the lower anchor corner
// (-100, -150), so (5, 10) puts the pivot at (-95, -140).
TEST_P(RectTransformAnchors, PlaceTheRectangleInTheParent) {
    const AnchorCase& c = GetParam();
    GameObject* parent = MakeRect(nullptr, "parent", {400, 300});
    GameObject* child =
        MakeRect(parent, "child", c.sizeDelta, c.anchoredPosition, c.anchorMin, c.anchorMax, c.pivot);
    RectTransform* rt = Rt(child);
    EXPECT_EQ(rt->GetRect(), c.rect);
    ExpectNear(rt->LocalPosition(), c.localPosition, "local position");
    auto corners = rt->WorldCorners();
    ExpectNear(corners[0], c.worldBottomLeft, "bottom-left");
    ExpectNear(corners[2], c.worldTopRight, "top-right");
    // Reading the geometry must leave the input position unchanged.
    EXPECT_EQ(rt->AnchoredPosition(), c.anchoredPosition);
}

INSTANTIATE_TEST_SUITE_P(Table, RectTransformAnchors, ::testing::ValuesIn(kAnchorCases),
                         [](const auto& info) { return std::string(info.param.name); });

class RectTransformTest : public ::testing::Test {
protected:
    HeadlessRunner runner;
    // Members are initialised in declaration order, so the runner exists before this object is
    // made.
    GameObject* parent = MakeRect(nullptr, "parent", {400, 300});
};

TEST_F(RectTransformTest, OffsetsAreInsetsFromTheAnchorCorners) {
    // A size delta of (-20, -40) on a stretched rectangle with a centred pivot takes 10 off the
    // left and right and 20 off the top and bottom. An inset at the upper corner is therefore
    // negative.
    RectTransform* rt = Rt(MakeRect(parent, "child", {-20, -40}, {}, {0, 0}, {1, 1}));
    EXPECT_EQ(rt->OffsetMin(), (Vec2{10, 20}));
    EXPECT_EQ(rt->OffsetMax(), (Vec2{-10, -20}));
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    // 400 - 10 - 30 = 360 and 300 - 20 - 40 = 240. The lower-left corner stays put because its
    // offset was written back unchanged.
    EXPECT_EQ(rt->Size(), (Vec2{360, 240}));
    auto corners = rt->WorldCorners();
    ExpectNear(corners[0], {-190, -130}, "bottom-left");
    ExpectNear(corners[2], {170, 110}, "top-right");
}

TEST_F(RectTransformTest, ChildrenKeepTheirAnchoredPositionsWhenTheParentResizes) {
    RectTransform* corner = Rt(MakeRect(parent, "corner", {100, 50}, {-10, -20}, {1, 1}, {1, 1}, {1, 1}));
    RectTransform* fill = Rt(MakeRect(parent, "fill", {-20, -40}, {}, {0, 0}, {1, 1}));
    RectTransform* grandchild = Rt(MakeRect(&fill->GetGameObject(), "inner", {0, 0}, {}, {0, 0}, {1, 1}));
    // Read before the resize so the two versions can be compared. Nothing is written to the
    // grandchild itself; its size changes only through two levels of stretching.
    std::uint64_t before = grandchild->DimensionsVersion();
    Rt(parent)->SetSizeDelta({600, 300});
    // The parent's right edge moves from 200 to 300, so the corner child's pivot lands at 300 - 10
    // = 290 while its anchored position stays the same.
    ExpectNear(corner->LocalPosition(), {290, 130}, "corner");
    EXPECT_EQ(corner->AnchoredPosition(), (Vec2{-10, -20}));
    EXPECT_EQ(fill->Size(), (Vec2{580, 260}));
    EXPECT_EQ(grandchild->Size(), (Vec2{580, 260}));
    EXPECT_GT(grandchild->DimensionsVersion(), before);
}

TEST_F(RectTransformTest, SizingAlongAxesAndEdges) {
    RectTransform* rt = Rt(MakeRect(parent, "child", {0, 0}, {}, {0, 0}, {1, 1}));
    // The anchors still span the parent's 400, so a width of 100 has to be stored as a size delta
    // of 100 - 400 = -300.
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, 100);
    EXPECT_EQ(rt->Size(), (Vec2{100, 300}));
    EXPECT_EQ(rt->SizeDelta().x, -300);

    // The top edge is at 150, so an inset of 10 and a size of 50 give 140 down to 90. The left
    // edge works the same way below: -200 + 30 = -170, and 70 more is -100.
    rt->SetInsetAndSizeFromParentEdge(Edge::Top, 10, 50);
    auto corners = rt->WorldCorners();
    EXPECT_NEAR(corners[2].y, 140, 1e-3);
    EXPECT_NEAR(corners[0].y, 90, 1e-3);
    rt->SetInsetAndSizeFromParentEdge(Edge::Left, 30, 70);
    corners = rt->WorldCorners();
    EXPECT_NEAR(corners[0].x, -170, 1e-3);
    EXPECT_NEAR(corners[2].x, -100, 1e-3);
}

TEST_F(RectTransformTest, APivotChangeKeepsTheAnchoredPositionAndMovesTheRectangle) {
    RectTransform* rt = Rt(MakeRect(parent, "child", {100, 50}, {10, 20}));
    // The anchored position places the pivot, so moving the pivot to the lower-left corner brings
    // that corner from (-40, -5) to (10, 20).
    rt->SetPivot({0, 0});
    EXPECT_EQ(rt->AnchoredPosition(), (Vec2{10, 20}));
    ExpectNear(rt->WorldCorners()[0], {10, 20}, "bottom-left");
}

TEST_F(RectTransformTest, LocalPositionWritesMoveTheAnchoredPosition) {
    RectTransform* rt = Rt(MakeRect(parent, "child", {100, 50}, {}, {0, 0}, {0, 0}));
    // The anchor is the parent's lower-left corner (-200, -150), so local (-150, -100) is anchored
    // (50, 50). The depth of 3 must survive the later anchored write, which has only two
    // components.
    rt->SetLocalPosition({-150, -100, 3});
    EXPECT_EQ(rt->AnchoredPosition(), (Vec2{50, 50}));
    rt->SetAnchoredPosition({0, 0});
    EXPECT_EQ(rt->LocalPosition(), (Vec3{-200, -150, 3}));
}

TEST_F(RectTransformTest, WorldPointsMapIntoLocalSpaceThroughScaleAndRotation) {
    RectTransform* rt = Rt(MakeRect(parent, "child", {100, 100}, {50, 0}));
    rt->SetLocalScale({2, 2, 1});
    rt->SetLocalEulerAngles({0, 0, 90});
    // After the quarter turn the child's x axis points up in the world, and its scale is 2, so 20
    // above its centre (50, 0) is 10 along local x. Its half size of 50 likewise reaches 100
    // upwards, between the two points tested below.
    Vec2 local = rt->WorldToLocalPoint({50, 20});
    EXPECT_NEAR(local.x, 10, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    EXPECT_TRUE(rt->ContainsWorldPoint({50, 99}));
    EXPECT_FALSE(rt->ContainsWorldPoint({50, 101}));
}

}  // namespace

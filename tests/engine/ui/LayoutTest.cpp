/*
 * Checks how layout groups, grids and size fitters place and size their children. Each test builds
 * a small tree of rectangles, steps the runner once so that layout runs, and compares world edges
 * with values worked out by hand. Groups are pinned by their top-left corner to the world origin,
 * so x grows from 0 and everything below the top edge has a negative y. Several tests then change
 * a setting or a child and step again, to show that the change alone brings a new layout.
 */
#include <gtest/gtest.h>

#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace uitest;

namespace {

// Edges of a rectangle in world space: left, right, top, bottom.
struct Edges {
    float left, right, top, bottom;
};

// Corner 0 is the bottom-left and corner 2 the top-right, so two corners give all four edges.
Edges EdgesOf(GameObject* go) {
    auto c = Rt(go)->WorldCorners();
    return {c[0].x, c[2].x, c[2].y, c[0].y};
}

// The object's name is added to each message because one test calls this for several children.
void ExpectEdges(GameObject* go, Edges e) {
    Edges a = EdgesOf(go);
    EXPECT_NEAR(a.left, e.left, 1e-3) << go->Name();
    EXPECT_NEAR(a.right, e.right, 1e-3) << go->Name();
    EXPECT_NEAR(a.top, e.top, 1e-3) << go->Name();
    EXPECT_NEAR(a.bottom, e.bottom, 1e-3) << go->Name();
}

class LayoutTest : public ::testing::Test {
protected:
    HeadlessRunner runner;
    // A root rectangle whose top-left corner is at the world origin.
    GameObject* MakeGroupObject(Vec2 size) { return MakeRect(nullptr, "group", size, {}, {}, {}, {0, 1}); }
    // A flexible size of -1 claims no surplus: in the first test a and b stay at their preferred
    // widths while c, with 1, takes the rest. The initial 10 x 10 is replaced wherever the group
    // controls the size.
    GameObject* Child(GameObject* parent, const char* name, float prefW, float prefH, float flexW = -1,
                      float flexH = -1) {
        GameObject* go = MakeRect(parent, name, {10, 10});
        auto* e = go->AddComponent<LayoutElement>();
        e->SetPreferredSize(prefW, prefH);
        e->SetFlexibleSize(flexW, flexH);
        return go;
    }
};

TEST_F(LayoutTest, HorizontalGroupGivesTheSurplusToFlexibleChildren) {
    GameObject* g = MakeGroupObject({400, 100});
    auto* group = g->AddComponent<HorizontalLayoutGroup>();
    // The first two values pad the left and right, the last two the top and bottom. Preferred
    // width is 20 + 50 + 100 + 20 plus two gaps of 10, or 210; preferred height is 10 plus the
    // tallest child's 40.
    group->SetPadding({10, 10, 5, 5});
    group->SetSpacing(10);
    group->SetChildForceExpand(false, false);
    GameObject* a = Child(g, "a", 50, 30);
    GameObject* b = Child(g, "b", 100, 40);
    GameObject* c = Child(g, "c", 20, 20, 1);
    runner.Step();
    // Preferred total 210 leaves 190 for the only flexible child.
    ExpectEdges(a, {10, 60, -5, -35});
    ExpectEdges(b, {70, 170, -5, -45});
    // c starts at 10 + 50 + 10 + 100 + 10 = 180 and is 20 + 190 = 210 wide, ending at the right
    // padding.
    ExpectEdges(c, {180, 390, -5, -25});
    EXPECT_FLOAT_EQ(group->PreferredWidth(), 210);
    EXPECT_FLOAT_EQ(group->PreferredHeight(), 50);

    // Only the vertical placement can change, as c already uses up the width. The inner height is
    // 90, so a, 30 high, moves down by 60 / 2 and its top goes from -5 to -35.
    group->SetChildAlignment(TextAnchor::MiddleCenter);
    runner.Step();
    ExpectEdges(a, {10, 60, -35, -65});
    ExpectEdges(c, {180, 390, -40, -60});
}

TEST_F(LayoutTest, HorizontalGroupWithoutFlexibleChildrenAlignsTheRow) {
    GameObject* g = MakeGroupObject({400, 100});
    auto* group = g->AddComponent<HorizontalLayoutGroup>();
    group->SetChildForceExpand(false, false);
    // The row is 150 wide and nothing takes up the other 250, so all of it ends up left of a.
    group->SetChildAlignment(TextAnchor::UpperRight);
    GameObject* a = Child(g, "a", 50, 30);
    GameObject* b = Child(g, "b", 100, 40);
    runner.Step();
    ExpectEdges(a, {250, 300, 0, -30});
    ExpectEdges(b, {300, 400, 0, -40});
}

TEST_F(LayoutTest, VerticalGroupForceExpandsAndSkipsInactiveAndIgnoredChildren) {
    GameObject* g = MakeGroupObject({300, 200});
    // Force expansion is left at its default, which is on for both axes. The 200 height less 50
    // preferred gives each child 75 more: a gets 95 and b 105.
    auto* group = g->AddComponent<VerticalLayoutGroup>();
    GameObject* a = Child(g, "a", 50, 20);
    GameObject* hidden = Child(g, "hidden", 50, 500);
    hidden->SetActive(false);
    GameObject* free = Child(g, "free", 50, 500);
    free->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    GameObject* b = Child(g, "b", 50, 30);
    runner.Step();
    // 150 surplus split over two force-expanded children; widths fill the group.
    ExpectEdges(a, {0, 300, 0, -95});
    ExpectEdges(b, {0, 300, -95, -200});

    // Activating the child adds its 500 to the preferred heights, 20 + 500 + 30 = 550 in a group
    // 200 high. The ignored child still counts for nothing.
    hidden->SetActive(true);
    group->SetChildForceExpand(true, false);
    runner.Step();
    // Without flexible space every child shrinks from preferred towards minimum (0) by 200 / 550.
    EXPECT_NEAR(Rt(hidden)->Size().y, 500 * 200 / 550.0, 1e-3);
    EXPECT_NEAR(Rt(a)->Size().y, 20 * 200 / 550.0, 1e-3);
}

TEST_F(LayoutTest, ChildrenNotControlledKeepTheirSizeAndAlignInTheirCell) {
    GameObject* g = MakeGroupObject({300, 100});
    auto* group = g->AddComponent<VerticalLayoutGroup>();
    // The group now only positions its children and reads the size from their rectangles. Child a
    // is centred at (300 - 100) / 2 = 100, and b starts below it at -(20 + 4).
    group->SetChildControlSize(false, false);
    group->SetChildForceExpand(false, false);
    group->SetChildAlignment(TextAnchor::UpperCenter);
    group->SetSpacing(4);
    GameObject* a = MakeRect(g, "a", {100, 20});
    GameObject* b = MakeRect(g, "b", {60, 30});
    runner.Step();
    ExpectEdges(a, {100, 200, 0, -20});
    ExpectEdges(b, {120, 180, -24, -54});
}

// The count has no effect under the Flexible constraint: those rows pass 2, yet three columns are
// used. The child is an index into the five cells, and the name becomes part of the test's name,
// so it must be unique.
struct GridCase {
    const char* name;
    GridCorner corner;
    TextAnchor alignment;
    GridConstraint constraint;
    int count;
    int child;
    Edges edges;
};

// Cells 100 x 50 with spacing 10 in a 330 wide group: three columns fit.
const GridCase kGridCases[] = {
    {"second_row",
     GridCorner::UpperLeft,
     TextAnchor::UpperLeft,
     GridConstraint::Flexible,
     2,
     3,
     {0, 100, -60, -110}},
    {"centred",
     GridCorner::UpperLeft,
     TextAnchor::UpperCenter,
     GridConstraint::Flexible,
     2,
     1,
     {115, 215, 0, -50}},
    {"from_right",
     GridCorner::UpperRight,
     TextAnchor::UpperLeft,
     GridConstraint::Flexible,
     2,
     0,
     {220, 320, 0, -50}},
    {"two_columns",
     GridCorner::UpperLeft,
     TextAnchor::UpperLeft,
     GridConstraint::FixedColumnCount,
     2,
     4,
     {0, 100, -120, -170}},
    {"two_rows",
     GridCorner::UpperLeft,
     TextAnchor::UpperLeft,
     GridConstraint::FixedRowCount,
     2,
     4,
     {110, 210, -60, -110}},
};

class GridLayout : public ::testing::TestWithParam<GridCase> {
protected:
    HeadlessRunner runner;
};

// Three columns take 3 * 100 + 2 * 10 = 320, leaving 10 spare. Centring shifts the block by 5, so
// child 1 starts at 5 + 110 = 115. With two fixed rows, five cells need three columns, which puts
// child 4 in the second row and second column, at (110, -60).
TEST_P(GridLayout, PlacesCells) {
    const GridCase& c = GetParam();
    GameObject* g = MakeRect(nullptr, "grid", {330, 400}, {}, {}, {}, {0, 1});
    auto* grid = g->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({100, 50});
    grid->SetSpacing({10, 10});
    grid->SetStartCorner(c.corner);
    grid->SetChildAlignment(c.alignment);
    grid->SetConstraint(c.constraint, c.count);
    std::vector<GameObject*> cells;
    // The 1 x 1 size is a placeholder that the grid must overwrite with its cell size.
    for (int i = 0; i < 5; ++i)
        cells.push_back(MakeRect(g, "cell" + std::to_string(i), {1, 1}));
    runner.Step();
    ExpectEdges(cells[c.child], c.edges);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridLayout, ::testing::ValuesIn(kGridCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, ContentSizeFitterFollowsThePreferredSizeOfItsGroup) {
    GameObject* g = MakeGroupObject({300, 10});
    auto* group = g->AddComponent<VerticalLayoutGroup>();
    group->SetPadding({0, 0, 10, 10});
    group->SetSpacing(5);
    group->SetChildForceExpand(true, false);
    // The fitter sits on the same object as the group and sizes it from the group's own total: 10
    // + 20 + 5 + 30 + 10 = 75.
    auto* fitter = g->AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(FitMode::PreferredSize);
    Child(g, "a", 10, 20);
    GameObject* b = Child(g, "b", 10, 30);
    runner.Step();
    EXPECT_FLOAT_EQ(Rt(g)->Size().y, 75);
    ExpectEdges(b, {0, 300, -35, -65});

    // A new child is enough to trigger layout: 75 + 5 + 40 = 120. The width stays at 300 because
    // no horizontal fit has been set.
    Child(g, "c", 10, 40);
    runner.Step();
    EXPECT_FLOAT_EQ(Rt(g)->Size().y, 120);
    EXPECT_FLOAT_EQ(Rt(g)->Size().x, 300);

    fitter->SetHorizontalFit(FitMode::MinSize);
    // In a vertical group the widest minimum counts, so the 140 of b alone sets the width. The -1
    // leaves its minimum height unset.
    b->GetComponent<LayoutElement>()->SetMinSize(140, -1);
    runner.Step();
    EXPECT_FLOAT_EQ(Rt(g)->Size().x, 140);
}

TEST_F(LayoutTest, NestedGroupsUseTheInnerGroupsPreferredSize) {
    GameObject* outer = MakeGroupObject({500, 100});
    auto* row = outer->AddComponent<HorizontalLayoutGroup>();
    row->SetChildForceExpand(false, false);
    row->SetSpacing(10);
    // The 1 x 1 size must not matter: the row asks the inner group, which reports the wider
    // child's 120 and the summed heights 20 + 30. The next child then starts at 120 + 10.
    GameObject* column = MakeRect(outer, "column", {1, 1});
    auto* col = column->AddComponent<VerticalLayoutGroup>();
    col->SetChildForceExpand(false, false);
    Child(column, "x", 80, 20);
    Child(column, "y", 120, 30);
    GameObject* after = Child(outer, "after", 40, 10);
    runner.Step();
    ExpectEdges(column, {0, 120, 0, -50});
    ExpectEdges(after, {130, 170, 0, -10});
}

}  // namespace

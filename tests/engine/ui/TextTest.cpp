/*
 * Checks text from measurement to drawn vertices: preferred sizes, glyph quads, mesh modifiers,
 * alignment, colour and stacking in a layout group. Texts are created under the fixture's canvas,
 * and a runner step performs layout, rebuilds changed meshes and fills the draw list. Tests then
 * read either the mesh on the text or the command drawn for its object. World y points up while
 * drawn y points down from the top of a 1920 high screen, so the expected values convert between
 * the two.
 */
#include <gtest/gtest.h>

#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace uitest;

namespace {

// Moves every vertex right and records that it ran.
class ShiftRight : public Component, public IMeshModifier {
public:
    float by = 5;
    // Counts rebuilds, so a test can tell a skipped rebuild from one that gave the same result.
    int runs = 0;
    void ModifyMesh(VertexHelper& mesh) override {
        ++runs;
        for (int i = 0; i < mesh.CurrentVertCount(); ++i) {
            // This is a copy, so the moved vertex has to be written back with SetVertex.
            UIVertex v = mesh.GetVertex(i);
            v.position.x += by;
            mesh.SetVertex(i, v);
        }
    }
};

// The fixed-advance font at size 20: narrow characters advance 10, wide ones 20, lines are 20 high.
class TextTest : public UiFixture {
protected:
    // The default 400 x 100 rectangle sits in the middle of the canvas, from 340 to 740 across and
    // 910 to 1010 up.
    Text* MakeText(const std::string& content, Vec2 size = {400, 100}) {
        GameObject* go = MakeRect(canvas, "text", size);
        auto* t = go->AddComponent<Text>();
        t->SetFontSize(20);
        t->SetText(content);
        return t;
    }
    // Finds the command by the object's instance id and returns null if it drew nothing. The
    // pointer refers to the last frame's list, so look it up again after each step.
    const DrawCommand* CommandOf(GameObject* go) {
        for (const auto& c : UISystem::Current().LastDrawList().Commands()) {
            if (c.sourceId == go->InstanceId())
                return &c;
        }
        return nullptr;
    }
};

TEST_F(TextTest, ReportsPreferredSizesAsALayoutElement) {
    Text* t = MakeText("abcd");
    EXPECT_FLOAT_EQ(t->PreferredWidth(), 40);
    EXPECT_FLOAT_EQ(t->PreferredHeight(), 20);
    t->SetText("ab\n\xE4\xB8\xAD\xE6\x96\x87");  // two wide characters on the second line
    EXPECT_FLOAT_EQ(t->PreferredWidth(), 40);
    EXPECT_FLOAT_EQ(t->PreferredHeight(), 40);
    t->SetLineSpacing(2);
    // Line spacing scales the distance between lines, not the first line: 20 + 2 * 20 = 60.
    EXPECT_FLOAT_EQ(t->PreferredHeight(), 60);

    auto* fitter = t->GetGameObject().AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(FitMode::PreferredSize);
    fitter->SetVerticalFit(FitMode::PreferredSize);
    runner.Step();
    EXPECT_EQ(Rt(&t->GetGameObject())->Size(), (Vec2{40, 60}));
}

TEST_F(TextTest, BuildsFourVerticesPerVisibleGlyphAndDrawsThemFromTheAtlas) {
    Text* t = MakeText("a b\nc");
    runner.Step();
    // Only a, b and c are visible; the space and the line break add no quad. Three glyphs give 3 *
    // 4 vertices and 3 * 6 indices.
    EXPECT_EQ(t->Mesh().CurrentVertCount(), 12);
    EXPECT_EQ(t->Mesh().CurrentIndexCount(), 18);
    const DrawCommand* cmd = CommandOf(&t->GetGameObject());
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->texture, UISystem::Current().Atlas().PageTexture(0));
    EXPECT_EQ(cmd->vertices.size(), 12u);
    // Top-left alignment: the first glyph starts at the rectangle's left edge, y down on screen.
    EXPECT_FLOAT_EQ(cmd->vertices[0].position.x, 540 - 200);
    // The top edge is at 960 + 50 = 1010 in the world, which is 1920 - 1010 = 910 on screen.
    EXPECT_FLOAT_EQ(cmd->vertices[0].position.y, 1920 - (960 + 50));
    // Vertex 1 is the glyph's top-right, one narrow advance of 10 to the right of vertex 0.
    EXPECT_FLOAT_EQ(cmd->vertices[1].position.x, 540 - 200 + 10);
}

TEST_F(TextTest, MeshModifiersRewriteTheGlyphsOnEveryRebuild) {
    Text* t = MakeText("ab");
    auto* shift = t->GetGameObject().AddComponent<ShiftRight>();
    runner.Step();
    EXPECT_EQ(shift->runs, 1);
    EXPECT_FLOAT_EQ(CommandOf(&t->GetGameObject())->vertices[0].position.x, 540 - 200 + 5);
    runner.Step();
    EXPECT_EQ(shift->runs, 1);  // nothing changed, nothing rebuilt
    t->SetText("abc");
    // A plain field marks nothing as changed; the new text above is what causes the rebuild. The
    // expected shift is 7 and not 12, because a modifier receives fresh glyphs and not its earlier
    // output.
    shift->by = 7;
    runner.Step();
    EXPECT_EQ(shift->runs, 2);
    EXPECT_EQ(t->Mesh().CurrentVertCount(), 12);
    EXPECT_FLOAT_EQ(CommandOf(&t->GetGameObject())->vertices[0].position.x, 540 - 200 + 7);
    shift->SetEnabled(false);
    // Requests the rebuild explicitly, so the result shows that a disabled modifier is skipped.
    t->SetVerticesDirty();
    runner.Step();
    EXPECT_FLOAT_EQ(CommandOf(&t->GetGameObject())->vertices[0].position.x, 540 - 200);
}

TEST_F(TextTest, AlignmentAndColourReachTheVertices) {
    Text* t = MakeText("ab");
    t->SetAlignment(TextAnchor::MiddleRight);
    t->SetColor({1, 0, 0, 1});
    runner.Step();
    const DrawCommand* cmd = CommandOf(&t->GetGameObject());
    ASSERT_NE(cmd, nullptr);
    // Each glyph has four vertices, so index 5 is the second vertex of the second glyph.
    EXPECT_FLOAT_EQ(cmd->vertices[5].position.x, 540 + 200);  // second glyph's top-right
    EXPECT_EQ(cmd->vertices[0].color, (Color{1, 0, 0, 1}));
}

TEST_F(TextTest, TextInAVerticalGroupStacksByPreferredHeight) {
    GameObject* column = MakeRect(canvas, "column", {300, 500});
    auto* group = column->AddComponent<VerticalLayoutGroup>();
    // Widths fill the column, but heights stay at the preferred values, which the sums below
    // depend on.
    group->SetChildForceExpand(true, false);
    Text* first = nullptr;
    for (const char* s : {"one", "two\nlines", "three"}) {
        GameObject* go = MakeRect(column, s, {10, 10});
        auto* t = go->AddComponent<Text>();
        t->SetFontSize(20);
        t->SetText(s);
        if (!first)
            first = t;
    }
    runner.Step();
    auto* last = column->GetTransform().Child(2);
    auto corners = static_cast<RectTransform*>(last)->WorldCorners();
    // 20 + 40 above it, from the column's top at 960 + 250.
    EXPECT_FLOAT_EQ(corners[2].y, 1210 - 60);
    // The last text is one line of 20, so its bottom is 80 below the column's top.
    EXPECT_FLOAT_EQ(corners[0].y, 1210 - 80);
    // Three lines make the first text 60 high, so with the second's 40 there is now 100 above the
    // last. Changing the text alone must make the group lay out again.
    first->SetText("one\nmore\nlines");
    runner.Step();
    corners = static_cast<RectTransform*>(last)->WorldCorners();
    EXPECT_FLOAT_EQ(corners[2].y, 1210 - 100);
}

}  // namespace

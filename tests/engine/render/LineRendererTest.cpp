/*
 * Checks the geometry a line renderer hands to the back end: ribbon corners, colours, texture
 * coordinates and triangle indices, plus the point list and the start and end setters. A typical
 * test builds a line in front of the default camera, steps one frame and reads the single draw
 * command that carries the line's object id. Vertices come in pairs, one pair per point, left side
 * before right. The last test stands apart and evaluates gradients without drawing.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/LineRenderer.h"

using namespace engine;
using engine::testing::RenderFixture;

namespace {

void ExpectAt(const DrawVertex& v, float x, float y) {
    EXPECT_NEAR(v.position.x, x, 1e-3);
    EXPECT_NEAR(v.position.y, y, 1e-3);
}

void ExpectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4);
    EXPECT_NEAR(actual.g, expected.g, 1e-4);
    EXPECT_NEAR(actual.b, expected.b, 1e-4);
    EXPECT_NEAR(actual.a, expected.a, 1e-4);
}

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 0.5f};

// Screen = (100 + 100 x, 100 − 100 y) with the fixture's camera.
class LineRendererTest : public RenderFixture {
protected:
    void SetUp() override { MakeCamera(); }
    // The width tapers from 0.2 to 0.1 world units, which is 20 down to 10 pixels on this screen.
    // Tests that need an even width override it before drawing.
    LineRenderer* MakeLine(std::vector<Vec3> points) {
        GameObject* go = GameObject::Create("Line");
        auto* line = go->AddComponent<LineRenderer>();
        line->SetPositions(points);
        line->SetWidth(0.2f, 0.1f);
        line->SetColors(kRed, kBlue);
        return line;
    }
    // Steps a frame on each call, so edits made to the line beforehand show up. Null stands for no
    // command as well as for more than one. The pointer leads into the back end's list, so read it
    // before stepping again.
    const DrawCommand* Drawn(LineRenderer* line) {
        auto commands = From(Frame(), &line->GetGameObject());
        return commands.size() == 1 ? commands[0] : nullptr;
    }
};

TEST_F(LineRendererTest, WidthAndColourChangeFromStartToEnd) {
    LineRenderer* line = MakeLine({{-0.5f, 0, 0}, {0.5f, 0, 0}});
    const DrawCommand* c = Drawn(line);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->vertices.size(), 4u);
    // Left side first: for a line going right, left is up.
    ExpectAt(c->vertices[0], 50, 90);
    // Half the start width is 0.1 units, so the sides lie 10 pixels either side of y 100; at the
    // end it is 0.05, or 5 pixels.
    ExpectAt(c->vertices[1], 50, 110);
    ExpectAt(c->vertices[2], 150, 95);
    ExpectAt(c->vertices[3], 150, 105);
    ExpectColor(c->vertices[1].color, kRed);
    ExpectColor(c->vertices[2].color, kBlue);
    // The first coordinate runs along the line and the second across it, 0 on the left and 1 on
    // the right.
    EXPECT_EQ(c->vertices[1].uv, (Vec2{0, 1}));
    EXPECT_EQ(c->vertices[2].uv, (Vec2{1, 0}));
    EXPECT_EQ(c->indices, (std::vector<std::uint32_t>{0, 2, 3, 0, 3, 1}));
}

TEST_F(LineRendererTest, InnerPointsTakeWidthAndColourAtTheirShareOfTheLength) {
    // Segments of 0.8 and 0.4: the middle point lies at t = 2/3.
    LineRenderer* line = MakeLine({{-0.6f, 0, 0}, {0.2f, 0, 0}, {0.6f, 0, 0}});
    const DrawCommand* c = Drawn(line);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->vertices.size(), 6u);
    // The width at the middle point is 0.2 − 0.1 · 2/3 = 0.133, so each side is about 6.67 pixels
    // from the centre line.
    const float half = (0.2f + (0.1f - 0.2f) * 2.0f / 3.0f) / 2;
    ExpectAt(c->vertices[2], 120, 100 - 100 * half);
    ExpectAt(c->vertices[3], 120, 100 + 100 * half);
    ExpectColor(c->vertices[2].color, Color::Lerp(kRed, kBlue, 2.0f / 3.0f));
    EXPECT_NEAR(c->vertices[2].uv.x, 2.0f / 3.0f, 1e-5);
    EXPECT_EQ(c->indices.size(), 12u);
}

TEST_F(LineRendererTest, RightAngleGetsAMitredCorner) {
    LineRenderer* line = MakeLine({{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0.5f, 0}});
    // An even width keeps the half width at 0.1 at the corner, wherever it falls along the length.
    line->SetWidth(0.2f, 0.2f);
    const DrawCommand* c = Drawn(line);
    ASSERT_NE(c, nullptr);
    // Corner at (0.5, 0): inner (left) side at (0.4, 0.1), outer at (0.6, −0.1).
    ExpectAt(c->vertices[2], 140, 90);
    ExpectAt(c->vertices[3], 160, 110);
    // End cap perpendicular to the last segment (going up: left is −x).
    ExpectAt(c->vertices[4], 140, 50);
    ExpectAt(c->vertices[5], 160, 50);
}

TEST_F(LineRendererTest, LoopClosesBackToTheFirstPoint) {
    LineRenderer* line = MakeLine({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    line->SetWidth(0.2f, 0.2f);
    line->SetLoop(true);
    const DrawCommand* c = Drawn(line);
    ASSERT_NE(c, nullptr);
    // Four points give five pairs: the first point is repeated at the end because its texture
    // coordinate must be 0 on one side of the seam and 1 on the other. Four segments of six
    // indices make 24.
    ASSERT_EQ(c->vertices.size(), 10u);
    EXPECT_EQ(c->indices.size(), 24u);
    // The first corner is mitred with the closing segment: inside at (−0.4, −0.4).
    ExpectAt(c->vertices[0], 60, 140);
    ExpectAt(c->vertices[1], 40, 160);
    ExpectAt(c->vertices[8], 60, 140);
    EXPECT_NEAR(c->vertices[8].uv.x, 1, 1e-6);
    EXPECT_NEAR(c->vertices[4].uv.x, 0.5f, 1e-6);
}

TEST_F(LineRendererTest, LocalPointsMoveWithTheObjectButKeepTheirWidth) {
    LineRenderer* line = MakeLine({{-0.1f, 0, 0}, {0.1f, 0, 0}});
    line->SetUseWorldSpace(false);
    line->SetWidth(0.2f, 0.2f);
    line->GetTransform().SetPosition({0.5f, 0.25f, 0});
    line->GetTransform().SetLocalScale({2, 2, 2});
    const DrawCommand* c = Drawn(line);
    ASSERT_NE(c, nullptr);
    // The ends land at x 0.5 ± 0.1 · 2, or 130 and 170 pixels. The scale leaves the width alone:
    // 10 pixels each side of y 75, not 20.
    ExpectAt(c->vertices[0], 130, 65);
    ExpectAt(c->vertices[3], 170, 85);
}

TEST_F(LineRendererTest, PointListEditsAndDegenerateLines) {
    LineRenderer* line = MakeLine({{0, 0, 0}});
    EXPECT_EQ(Drawn(line), nullptr);
    const Vec3 points[] = {{0, 0, 0}, {0.5f, 0, 0}, {9, 9, 9}};
    // The count limits what is read from the array, so the third point stays out.
    line->SetPositions(points, 2);
    EXPECT_EQ(line->PositionCount(), 2);
    EXPECT_NE(Drawn(line), nullptr);
    line->SetPosition(1, {0, 0, 0});
    EXPECT_EQ(Drawn(line), nullptr);  // no length at all
    line->SetPositionCount(3);
    EXPECT_EQ(line->GetPosition(2), (Vec3{0, 0, 0}));
    line->SetPosition(2, {0, 0.5f, 0});
    // Writing past the end is ignored rather than growing the list; the six vertices below confirm
    // that three points remain.
    line->SetPosition(7, {1, 1, 1});
    EXPECT_EQ(line->GetPosition(7), (Vec3{}));
    // A repeated first point borrows the next segment's direction.
    const DrawCommand* c = Drawn(line);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->vertices.size(), 6u);
    for (const DrawVertex& v : c->vertices) {
        // Normalising a segment of zero length would divide by zero and put NaN into the vertices.
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
    }
}

TEST_F(LineRendererTest, StartAndEndSettersKeepTheOtherEnd) {
    LineRenderer* line = MakeLine({{0, 0, 0}, {1, 0, 0}});
    line->SetStartColor(Color::White());
    ExpectColor(line->EndColor(), kBlue);
    line->SetEndWidth(0.5f);
    EXPECT_NEAR(line->StartWidth(), 0.2f, 1e-6);
    EXPECT_NEAR(line->EndWidth(), 0.5f, 1e-6);
    // The getters report the width with the multiplier applied: 0.5 · 2 = 1.
    line->SetWidthMultiplier(2);
    EXPECT_NEAR(line->EndWidth(), 1.0f, 1e-6);
}

TEST(GradientTest, BlendsColourAndAlphaKeysApart) {
    Gradient g({{{1, 0, 0, 1}, 0}, {{0, 1, 0, 1}, 0.5f}, {{0, 0, 1, 1}, 1}}, {{1, 0}, {0, 1}});
    // A quarter of the way is halfway between the red and green keys, while alpha has fallen from
    // 1 to 0.75 on its own keys. Times outside 0 to 1 take the nearest end.
    ExpectColor(g.Evaluate(0.25f), {0.5f, 0.5f, 0, 0.75f});
    ExpectColor(g.Evaluate(0.75f), {0, 0.5f, 0.5f, 0.25f});
    ExpectColor(g.Evaluate(-1), {1, 0, 0, 1});
    ExpectColor(g.Evaluate(2), {0, 0, 1, 0});
    Gradient fixed({{{1, 0, 0, 1}, 0}, {{0, 1, 0, 1}, 0.5f}}, {{1, 0}}, GradientMode::Fixed);
    // Fixed mode does not blend: 0.25 lies between the keys at 0 and 0.5 and takes the colour of
    // the later one.
    ExpectColor(fixed.Evaluate(0.25f), {0, 1, 0, 1});
    ExpectColor(Gradient().Evaluate(0.3f), Color::White());
}

}  // namespace

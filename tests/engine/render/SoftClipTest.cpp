/*
 * Checks soft clipping, which cuts a command's triangles to the clip rectangle and turns the soft
 * edges into vertex alpha. A quad with known texture coordinates goes through several clips, and
 * the position, alpha and texture coordinates of the resulting vertices are compared with values
 * worked out independently. The total area shows whether anything was lost or covered twice.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/SoftClip.h"

using namespace engine;

namespace {

// A white quad over 0..100 × 0..100 whose uv is its position / 100.
DrawCommand Quad() {
    DrawCommand c;
    c.vertices = {{{0, 0}, Color::White(), {0, 0}},
                  {{100, 0}, Color::White(), {1, 0}},
                  {{100, 100}, Color::White(), {1, 1}},
                  {{0, 100}, Color::White(), {0, 1}}};
    c.indices = {0, 1, 2, 0, 2, 3};
    return c;
}

// Adds up the triangles' areas by cross product. The absolute value makes the winding irrelevant,
// so overlaps raise the sum instead of cancelling out.
float Area(const DrawCommand& c) {
    float area = 0;
    for (std::size_t i = 0; i + 2 < c.indices.size(); i += 3) {
        Vec2 a = c.vertices[c.indices[i]].position, b = c.vertices[c.indices[i + 1]].position,
             d = c.vertices[c.indices[i + 2]].position;
        area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

struct SoftCase {
    const char* name;
    DrawClip clip;
    // Edges rather than a size, with the softness already limited: in TooSoft the clip is 40 wide,
    // so a softness of 50 becomes 20.
    float left, top, right, bottom, softX, softY;  // the fade as it should be
    friend void PrintTo(const SoftCase& c, std::ostream* os) { *os << c.name; }
};

const SoftCase kCases[] = {
    {"Horizontal", {true, 20, 20, 60, 60, {10, 0}}, 20, 20, 80, 80, 10, 0},
    {"Both", {true, 20, 30, 60, 40, {10, 5}}, 20, 30, 80, 70, 10, 5},
    // Softness wider than half the clip is cut to half of it.
    {"TooSoft", {true, 10, 10, 40, 80, {50, 0}}, 10, 10, 50, 90, 20, 0},
    // Partly outside the quad: only the covered part remains.
    {"Overhanging", {true, 60, -20, 80, 60, {0, 10}}, 60, -20, 140, 40, 0, 10},
};

class SoftClipTest : public ::testing::TestWithParam<SoftCase> {};

TEST_P(SoftClipTest, KeepsTheInsideAndFadesTheEdges) {
    const SoftCase& s = GetParam();
    DrawCommand c = Quad();
    c.clip = s.clip;
    ApplySoftClip(c);
    EXPECT_TRUE(c.clip.enabled);
    // The fade now lives in the vertex alphas. Softness left in the clip could apply it a second
    // time.
    EXPECT_EQ(c.clip.softness, (Vec2{}));
    ASSERT_FALSE(c.indices.empty());
    auto fade = [](float inside, float soft) {
        // An axis without softness has no fade, and testing for it avoids a division by zero.
        return soft > 0 ? std::clamp(inside / soft, 0.0f, 1.0f) : 1.0f;
    };
    for (const DrawVertex& v : c.vertices) {
        float x = v.position.x, y = v.position.y;
        EXPECT_GE(x, std::max(s.left, 0.0f) - 1e-3);
        EXPECT_LE(x, std::min(s.right, 100.0f) + 1e-3);
        EXPECT_GE(y, std::max(s.top, 0.0f) - 1e-3);
        EXPECT_LE(y, std::min(s.bottom, 100.0f) + 1e-3);
        // The nearer edge decides on each axis, and the two axes multiply: half faded both ways
        // gives 0.25.
        float expected = std::min(fade(x - s.left, s.softX), fade(s.right - x, s.softX)) *
                         std::min(fade(y - s.top, s.softY), fade(s.bottom - y, s.softY));
        EXPECT_NEAR(v.color.a, expected, 1e-4) << x << "," << y;
        EXPECT_NEAR(v.uv.x, x / 100, 1e-5);
        EXPECT_NEAR(v.uv.y, y / 100, 1e-5);
    }
    float w = std::min(s.right, 100.0f) - std::max(s.left, 0.0f);
    float h = std::min(s.bottom, 100.0f) - std::max(s.top, 0.0f);
    // Overhanging, for example, keeps x 60 to 100 and y 0 to 40, an area of 1600.
    EXPECT_NEAR(Area(c), w * h, 1e-2);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SoftClipTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoftClipTest, HardClipsAndOutsideGeometryAreLeftAsTheyAre) {
    DrawCommand hard = Quad();
    hard.clip = {true, 10, 10, 20, 20, {}};
    ApplySoftClip(hard);
    // Without softness the quad keeps its four vertices, although the clip is far smaller.
    EXPECT_EQ(hard.vertices.size(), 4u);
    DrawCommand outside = Quad();
    outside.clip = {true, 200, 200, 20, 20, {5, 5}};
    ApplySoftClip(outside);
    EXPECT_TRUE(outside.indices.empty());
}

}  // namespace

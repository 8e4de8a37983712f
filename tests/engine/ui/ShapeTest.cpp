/*
 * Checks the meshes that box and circle shapes build, by looking at vertex positions, colours and
 * index counts. Tests set the shape's properties, call Rebuild directly and read the mesh straight
 * away, without stepping a frame. Positions are relative to the centre of a 100 x 60 rectangle,
 * which spans -50 to 50 across and -30 to 30 up. A bounding box shows the overall extent, and a
 * search for single vertices shows where corners and centres lie.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/BoxShape.h"
#include "engine/ui/CircleShape.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace uitest;

namespace {

struct Bounds {
    // The limits start inverted so that the first vertex replaces them all. An empty mesh leaves
    // each minimum above its maximum.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

Bounds BoundsOf(const VertexHelper& mesh) {
    Bounds b;
    for (const auto& v : mesh.Vertices()) {
        b.minX = std::min(b.minX, v.position.x);
        b.minY = std::min(b.minY, v.position.y);
        b.maxX = std::max(b.maxX, v.position.x);
        b.maxY = std::max(b.maxY, v.position.y);
    }
    return b;
}

// Compares with a tolerance because arc points come from floating-point arithmetic, and looks at
// every vertex so the mesh order does not matter.
bool HasVertexAt(const VertexHelper& mesh, Vec2 p) {
    for (const auto& v : mesh.Vertices()) {
        if (std::fabs(v.position.x - p.x) < 1e-3f && std::fabs(v.position.y - p.y) < 1e-3f)
            return true;
    }
    return false;
}

class ShapeTest : public ::testing::Test {
protected:
    HeadlessRunner runner;
    GameObject* canvas = MakeCanvas();
    GameObject* object = MakeRect(canvas, "shape", {100, 60});
};

TEST_F(ShapeTest, ABoxCoversItsRectangleGrownByInflateWithRoundedCorners) {
    auto* box = object->AddComponent<BoxShape>();
    box->SetRadius(10);
    box->SetInflate(5);
    box->Rebuild();
    Bounds b = BoundsOf(box->Mesh());
    EXPECT_NEAR(b.minX, -55, 1e-3);
    EXPECT_NEAR(b.maxX, 55, 1e-3);
    EXPECT_NEAR(b.minY, -35, 1e-3);
    EXPECT_NEAR(b.maxY, 35, 1e-3);
    // The corner itself is cut away; the middle of the top edge's straight run is not.
    EXPECT_FALSE(HasVertexAt(box->Mesh(), {55, 35}));
    // The rounding radius of 10 applies to the grown outline, so the straight run of the top edge
    // ends at 55 - 10 = 45.
    EXPECT_TRUE(HasVertexAt(box->Mesh(), {45, 35}));
    EXPECT_TRUE(HasVertexAt(box->Mesh(), {0, 0}));

    // One square corner.
    box->SetTopRightRadius(0);
    // A radius set for one corner overrides the common one, and the cut corner at (55, 35) comes
    // back.
    box->Rebuild();
    EXPECT_TRUE(HasVertexAt(box->Mesh(), {55, 35}));
}

TEST_F(ShapeTest, ThicknessMakesABandAndBlurAFadingFringe) {
    auto* box = object->AddComponent<BoxShape>();
    box->SetThickness(4);
    box->Rebuild();
    // A filled box has a vertex at its centre, as the test above shows; a band must not.
    EXPECT_FALSE(HasVertexAt(box->Mesh(), {0, 0}));
    // A square corner seen from inside: the inset edges cross at (46, 26).
    EXPECT_TRUE(HasVertexAt(box->Mesh(), {46, 26}));
    box->SetBlur(3);
    box->Rebuild();
    Bounds b = BoundsOf(box->Mesh());
    // The fringe extends outwards by the blur, 50 + 3 = 53.
    EXPECT_NEAR(b.maxX, 53, 1e-3);
    int clear = 0;
    // The comparison adds 1 for each vertex with zero alpha, the outer end of the fade.
    for (const auto& v : box->Mesh().Vertices())
        clear += v.color.a == 0;
    EXPECT_GT(clear, 0);
}

TEST_F(ShapeTest, RadiiAreCappedAtHalfTheShorterSide) {
    auto* box = object->AddComponent<BoxShape>();
    // The shorter side is 60, so the radius becomes 30 and the shape still fills its rectangle.
    box->SetRadius(1000);
    box->Rebuild();
    Bounds b = BoundsOf(box->Mesh());
    EXPECT_NEAR(b.maxY, 30, 1e-3);
    EXPECT_NEAR(b.maxX, 50, 1e-3);
    // With radius 30 the right edge is reached only at mid-height.
    EXPECT_TRUE(HasVertexAt(box->Mesh(), {50, 0}));
}

TEST_F(ShapeTest, ACircleFillsTheShorterSideAndAPartSweepsFromItsAngle) {
    auto* circle = object->AddComponent<CircleShape>();
    circle->SetDetail(16);
    circle->Rebuild();
    Bounds b = BoundsOf(circle->Mesh());
    EXPECT_NEAR(b.maxX, 30, 1e-3);
    EXPECT_NEAR(b.minY, -30, 1e-3);
    // Each of the 16 segments is one triangle of three indices.
    EXPECT_EQ(circle->Mesh().CurrentIndexCount(), 16 * 3);

    // A quarter from 90 degrees: the upper-left quadrant only.
    circle->SetFill(0.25f);
    // Angles run anticlockwise from the right, so the sweep goes from (0, 30) at 90 degrees to
    // (-30, 0) at 180. A quarter of the 16 segments leaves 4 triangles.
    circle->SetAngle(90);
    circle->Rebuild();
    for (const auto& v : circle->Mesh().Vertices()) {
        EXPECT_LE(v.position.x, 1e-3f);
        EXPECT_GE(v.position.y, -1e-3f);
    }
    EXPECT_TRUE(HasVertexAt(circle->Mesh(), {0, 30}));
    EXPECT_TRUE(HasVertexAt(circle->Mesh(), {-30, 0}));
    EXPECT_EQ(circle->Mesh().CurrentIndexCount(), 4 * 3);

    // An empty fill must give no vertices at all, not a degenerate triangle.
    circle->SetFill(0);
    circle->Rebuild();
    EXPECT_EQ(circle->Mesh().CurrentVertCount(), 0);
}

TEST(CircleShapeSegments, DetailIsBoundedBothWays) {
    // Three segments is the least that encloses an area, and 1024 caps the mesh size however large
    // the request.
    const std::pair<int, int> cases[] = {{-5, 3}, {0, 3}, {3, 3}, {64, 64}, {1024, 1024}, {2000000000, 1024}};
    for (auto [detail, segments] : cases)
        EXPECT_EQ(CircleShape::SegmentsFor(detail), segments) << detail;
}

}  // namespace

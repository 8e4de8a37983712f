/*
 * Checks point, ray and layer queries of GeometryWorld on a small scene of four shapes. The
 * fixture adds a concave polygon, a scaled circle, a turned box and a frame with a hole, and keeps
 * their ids; the table tests refer to them by index and compare query results with values worked
 * out by hand. Further tests change the scene through those ids and look at what later queries
 * return. The last two build worlds of their own for shapes without area and for a mirrored
 * polygon.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry/GeometryWorld.h"

namespace engine::geometry {
namespace {

// An L: the square (0, 0)-(4, 4) with the notch (1, 1)-(4, 4) cut away.
PolygonShape LShape() {
    // The first braces leave the offset at zero. The corners run counter-clockwise, and the inner
    // corner (1, 1) makes the outline concave.
    return {{}, {{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}}};
}

class GeometryWorldTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test may move or remove shapes without
    // affecting the others.
    GeometryWorldTest() {
        lShape = world.Add({LShape(), {}, kDefaultLayer});
        // Radius 1 scaled by 2: a circle of radius 2 round (0, 10), on the UI layer.
        circle = world.Add({CircleShape{{}, 1}, {{0, 10}, 0, {2, 2}}, kUiLayer});
        // A 2 × 1 box turned a quarter: x in [9.5, 10.5], y in [-1, 1].
        box = world.Add({BoxShape{{}, {2, 1}, 0}, {{10, 0}, 90, {1, 1}}, kDefaultLayer});
        // A square frame: the outer path with a hole cut by the inner one.
        frame = world.Add(
            {PolygonShape{{20, 0}, {{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}}},
             {},
             kDefaultLayer});
    }

    GeometryWorld world;
    ShapeId lShape, circle, box, frame;
};

TEST_F(GeometryWorldTest, PointTests) {
    enum : int { L, C, B, F };  // indices into ids
    struct Case {
        Vec2 point;
        std::vector<int> inside;
    };
    // Together the points cover edges and corners, which count as inside, as well as notch, hole,
    // scale and rotation. (2.1, 10) is 2.1 from the circle's centre and so just beyond its scaled
    // radius of 2.
    const Case cases[] = {
        {{0.5f, 3}, {L}},  {{3, 0.5f}, {L}},
        {{3, 3}, {}},                          // in the notch of the concave outline
        {{4, 0.5f}, {L}},                      // on an edge
        {{1, 4}, {L}},                         // on a corner
        {{-0.01f, 2}, {}}, {{1.5f, 10}, {C}},  // inside only because of the scale
        {{2.1f, 10}, {}},  {{10, 0.9f}, {B}},
        {{10.9f, 0}, {}},                  // inside the unturned box, outside the turned one
        {{21, 1}, {F}},    {{23, 3}, {}},  // in the hole
    };
    const ShapeId ids[] = {lShape, circle, box, frame};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        std::vector<ShapeId> expected;
        for (int index : c.inside)
            expected.push_back(ids[index]);
        // Compares whole vectors, so a shape reported by mistake fails the case just as a missing
        // one does.
        EXPECT_EQ(world.OverlapPointAll(c.point), expected);
        EXPECT_EQ(world.OverlapPoint(c.point).has_value(), !expected.empty());
    }
}

// An empty shapeIndex means the ray must miss; distance, point and normal are then not looked at.
struct RayCase {
    const char* name;
    Vec2 origin;
    Vec2 direction;
    float maxDistance;
    std::optional<int> shapeIndex;  // 0 L, 1 circle, 2 box, 3 frame
    float distance = 0;
    Vec2 point;
    Vec2 normal;
};

TEST_F(GeometryWorldTest, RayCasts) {
    // For circle_off_centre: the ray runs 1 above the centre of a circle of radius 2, so it enters
    // sqrt(4 - 1) = sqrt(3) before the centre line. From x = -10 that is a distance of 10 -
    // sqrt(3), and the normal is (-sqrt(3), 1) / 2.
    const float sqrt3 = std::sqrt(3.0f);
    // Distances are world units whatever the length of the direction: (0, -5) from (0, 20) reaches
    // (0, 12) at 8. A ray that starts inside a shape hits at distance 0, at its origin, with a
    // normal opposite to the direction, or a zero normal when the direction is zero.
    const RayCase cases[] = {
        {"circle_head_on", {-10, 10}, {1, 0}, 100, 1, 8, {-2, 10}, {-1, 0}},
        {"circle_off_centre", {-10, 11}, {1, 0}, 100, 1, 10 - sqrt3, {-sqrt3, 11}, {-sqrt3 / 2, 0.5f}},
        {"unnormalised_direction", {0, 20}, {0, -5}, 100, 1, 8, {0, 12}, {0, 1}},
        {"too_short", {-10, 10}, {1, 0}, 7.9f, std::nullopt, 0, {}, {}},
        {"pointing_away", {-10, 10}, {-1, 0}, 100, std::nullopt, 0, {}, {}},
        {"starts_inside_circle", {0.5f, 10}, {1, 0}, 100, 1, 0, {0.5f, 10}, {-1, 0}},
        {"into_the_notch", {3, 3}, {-1, 0}, 100, 0, 2, {1, 3}, {1, 0}},
        {"down_into_the_notch", {3, 3}, {0, -1}, 100, 0, 2, {3, 1}, {0, 1}},
        {"turned_box_top", {10, 5}, {0, -1}, 100, 2, 4, {10, 1}, {0, 1}},
        {"turned_box_side", {13, 0}, {-1, 0}, 100, 2, 2.5f, {10.5f, 0}, {1, 0}},
        {"through_the_hole", {23, 3}, {1, 0}, 100, 3, 1, {24, 3}, {-1, 0}},
        {"zero_length_inside", {0.5f, 0.5f}, {1, 0}, 0, 0, 0, {0.5f, 0.5f}, {-1, 0}},
        {"zero_length_outside", {3, 3}, {1, 0}, 0, std::nullopt, 0, {}, {}},
        {"zero_direction_inside", {0.5f, 0.5f}, {0, 0}, 10, 0, 0, {0.5f, 0.5f}, {0, 0}},
        {"zero_direction_outside", {3, 3}, {0, 0}, 10, std::nullopt, 0, {}, {}},
    };
    const ShapeId ids[] = {lShape, circle, box, frame};
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = world.Raycast(c.origin, c.direction, c.maxDistance);
        // Fatal on a mismatch, because the lines below read both the hit and the shape index.
        ASSERT_EQ(hit.has_value(), c.shapeIndex.has_value());
        if (!hit)
            continue;
        EXPECT_EQ(hit->shape, ids[*c.shapeIndex]);
        // The tolerance absorbs float rounding from the rotation and the square roots.
        EXPECT_NEAR(hit->distance, c.distance, 1e-4);
        EXPECT_NEAR(hit->point.x, c.point.x, 1e-4);
        EXPECT_NEAR(hit->point.y, c.point.y, 1e-4);
        EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-4);
        EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-4);
    }
}

TEST_F(GeometryWorldTest, LayerMasksFilterQueries) {
    const LayerMask defaultOnly = world.Layers().Mask({"Default"});
    const LayerMask uiOnly = world.Layers().Mask({"UI"});
    EXPECT_FALSE(world.Raycast({-10, 10}, {1, 0}, 100, defaultOnly));
    EXPECT_TRUE(world.Raycast({-10, 10}, {1, 0}, 100, uiOnly));
    // The point lies in the L, which is on the default layer, so the UI mask must filter it out.
    EXPECT_TRUE(world.OverlapPointAll({0.5f, 3}, uiOnly).empty());
    EXPECT_EQ(world.OverlapPointAll({0.5f, 3}, defaultOnly), std::vector<ShapeId>{lShape});
    EXPECT_EQ(world.Layers().Mask({"Default", "UI"}),
              (LayerMask::Of(kDefaultLayer) | LayerMask::Of(kUiLayer)));
    // An unknown name adds no bit and raises no error.
    EXPECT_EQ(world.Layers().Mask({"Nowhere"}), LayerMask::None());

    const int notes = world.Layers().Add("Notes");
    EXPECT_EQ(notes, 1);
    // Adding a name again returns its existing index and does not take up another layer.
    EXPECT_EQ(world.Layers().Add("Notes"), notes);
    EXPECT_EQ(world.Layers().Name(notes), "Notes");
    const ShapeId note = world.Add({CircleShape{{}, 1}, {{0, 50}, 0, {1, 1}}, notes});
    EXPECT_EQ(world.OverlapPoint({0, 50}, world.Layers().Mask({"Notes"})), note);
    EXPECT_FALSE(world.OverlapPoint({0, 50}, defaultOnly | uiOnly));
}

TEST_F(GeometryWorldTest, RaycastAllReturnsEveryShapeNearestFirst) {
    // At y = 0.5 the ray meets the L at x = 0, the box at 9.5 and the frame at 20, so from x = -5
    // the distances are 5, 14.5 and 25. The circle spans y from 8 to 12 and is missed. Each shape
    // appears once, at its entry point.
    const auto hits = world.RaycastAll({-5, 0.5f}, {1, 0}, 100);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].shape, lShape);
    EXPECT_FLOAT_EQ(hits[0].distance, 5);
    EXPECT_EQ(hits[1].shape, box);
    EXPECT_FLOAT_EQ(hits[1].distance, 14.5f);
    EXPECT_EQ(hits[2].shape, frame);
    EXPECT_FLOAT_EQ(hits[2].distance, 25);
    // A limit of 14 ends just before the box at 14.5 and leaves only the L.
    EXPECT_EQ(world.RaycastAll({-5, 0.5f}, {1, 0}, 14).size(), 1u);
}

TEST_F(GeometryWorldTest, MovingDisablingAndRemovingShapes) {
    // The new transform replaces the old one entirely, scale included, so the circle is back to
    // radius 1 and still holds a point 0.9 from its centre.
    EXPECT_TRUE(world.SetTransform(circle, {{100, 100}, 0, {1, 1}}));
    EXPECT_FALSE(world.OverlapPoint({0, 10}));
    EXPECT_EQ(world.OverlapPoint({100.9f, 100}), circle);

    EXPECT_TRUE(world.SetEnabled(lShape, false));
    EXPECT_FALSE(world.OverlapPoint({0.5f, 3}));
    // The limit of 10 keeps the ray short of the box at 14.5, so only the disabled L could have
    // been hit.
    EXPECT_FALSE(world.Raycast({-5, 0.5f}, {1, 0}, 10));
    EXPECT_TRUE(world.Contains(lShape, {0.5f, 3}));  // a shape asked for by name still answers

    PolygonShape moved = LShape();
    moved.offset = {100, 0};
    // Update swaps shape, transform and layer but keeps the id: the frame's id now answers for an
    // L shifted by 100.
    EXPECT_TRUE(world.Update(frame, {moved, {}, kDefaultLayer}));
    EXPECT_EQ(world.OverlapPoint({100.5f, 3}), frame);

    EXPECT_TRUE(world.Remove(box));
    EXPECT_FALSE(world.Remove(box));
    EXPECT_EQ(world.Find(box), nullptr);
    EXPECT_FALSE(world.SetTransform(box, {}));
    EXPECT_FALSE(world.OverlapPoint({10, 0.9f}));
    // Four shapes less the removed box; the disabled L still counts.
    EXPECT_EQ(world.Count(), 3u);
    EXPECT_NE(world.Add({CircleShape{}, {}, kDefaultLayer}), box);  // ids are never reused
}

TEST(GeometryShapesTest, DegenerateShapesHoldNothing) {
    GeometryWorld world;
    // A polygon path with two corners, a zero radius, a zero scale and a NaN radius must all be
    // skipped. The point (0.5, 0) lies on the two-corner path, and the ray along y = 0 runs
    // through the place of each shape.
    world.Add({PolygonShape{{}, {{{0, 0}, {1, 0}}}}, {}, kDefaultLayer});
    world.Add({CircleShape{{}, 0}, {}, kDefaultLayer});
    world.Add({BoxShape{{}, {1, 1}, 0}, {{0, 0}, 0, {0, 0}}, kDefaultLayer});
    world.Add({CircleShape{{}, std::nanf("")}, {}, kDefaultLayer});
    world.Add({CircleShape{{}, 1}, {}, 40});  // a layer no mask can name
    EXPECT_TRUE(world.OverlapPointAll({0.5f, 0}).empty());
    EXPECT_FALSE(world.Raycast({-5, 0}, {1, 0}));
    EXPECT_FALSE(world.Raycast({std::nanf(""), 0}, {1, 0}));
}

TEST(GeometryShapesTest, MirroredPolygonKeepsOutwardNormals) {
    GeometryWorld world;
    // The scale of -1 in x reverses the winding of the corners, so normals taken from the winding
    // alone would point inward.
    const ShapeId id = world.Add(
        {PolygonShape{{}, {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}}, {{0, 0}, 30, {-1, 1}}, kDefaultLayer});
    const auto hit = world.Raycast({0, 10}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape, id);
    // A ray going down enters through a face that looks up, so an outward normal has a positive y.
    EXPECT_GT(hit->normal.y, 0);
    EXPECT_NEAR(hit->normal.Length(), 1, 1e-5);
}

}  // namespace
}  // namespace engine::geometry

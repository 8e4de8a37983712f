/*
 * Checks the meshes that images build for each way of drawing a sprite: filled, sliced, tiled,
 * aspect-preserving and plain. Most tests rebuild the mesh directly and compare vertices in local
 * space, where the origin is the centre of the rectangle and y points up, while texture
 * coordinates run down from the top. Shapes that are awkward to list vertex by vertex are checked
 * by their total area and by one point they must reach. The last test goes through a whole frame
 * to see that texture and coordinates arrive in the draw commands.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace uitest;

namespace {

// Signed areas of a mesh's triangles in local space (y up): quads come out negative (clockwise).
std::vector<float> TriangleAreas(const VertexHelper& mesh) {
    std::vector<float> out;
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    // Adding to i rather than subtracting from the size keeps the unsigned comparison right for an
    // empty mesh.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        // Half the cross product of two edges. For (-50, 50), (50, 50), (50, -50) it is (100 x
        // -100 - 100 x 0) / 2 = -5000, negative for a clockwise turn.
        out.push_back(((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f);
    }
    return out;
}

// Adds up absolute areas, which equals the covered area as long as triangles do not overlap. The
// check inside catches a triangle facing the wrong way, which the absolute value would hide; the
// tolerance lets through triangles of no area.
float Area(const VertexHelper& mesh) {
    float sum = 0;
    for (float a : TriangleAreas(mesh)) {
        EXPECT_LE(a, 1e-3f) << "every triangle turns like the quads";
        sum += std::abs(a);
    }
    return sum;
}

TexturePtr MakeTexture(int w, int h) {
    // engine::Image is the pixel data behind a texture, not the ui::Image component under test.
    return std::make_shared<Texture>(engine::Image(w, h));
}

class ImageTest : public UiFixture {
protected:
    ui::Image* MakeImage(Vec2 size) {
        GameObject* go = MakeRect(canvas, "image", size);
        auto* image = go->AddComponent<ui::Image>();
        // The 40 x 20 sprite is deliberately not square, so mixing up width and height changes the
        // results.
        image->SetSprite(Sprite::Create(MakeTexture(40, 20)));
        return image;
    }
    // Rebuilds at once, without a frame. The reference is to the image's own mesh, so the next
    // call changes what an earlier result shows.
    const VertexHelper& Built(ui::Image* image) {
        image->Rebuild();
        return image->Mesh();
    }
};

TEST_F(ImageTest, HorizontalAndVerticalFillsCutTheQuadAndItsTextureCoordinates) {
    ui::Image* image = MakeImage({100, 50});
    image->SetType(ImageType::Filled);
    image->SetFillMethod(FillMethod::Horizontal);
    image->SetFillAmount(0.25f);
    const VertexHelper& m = Built(image);
    ASSERT_EQ(m.CurrentVertCount(), 4);
    EXPECT_EQ(m.GetVertex(0).position, (Vec3{-50, 25, 0}));
    // A quarter of the width of 100 is 25, so the right edge moves from 50 to -25 and u stops at
    // 0.25.
    EXPECT_EQ(m.GetVertex(2).position, (Vec3{-25, -25, 0}));
    EXPECT_EQ(m.GetVertex(2).uv0, (Vec2{0.25f, 1}));

    image->SetFillOrigin(FillOrigin::kRight);
    // Filling from the right keeps x 25 to 50, so the left edge starts at u 0.75.
    EXPECT_EQ(Built(image).GetVertex(0).position, (Vec3{25, 25, 0}));
    EXPECT_EQ(Built(image).GetVertex(0).uv0, (Vec2{0.75f, 0}));

    image->SetFillMethod(FillMethod::Vertical);
    image->SetFillOrigin(FillOrigin::kBottom);
    // 40 % of the height of 50 is 20, which puts the top edge at -25 + 20 = -5.
    image->SetFillAmount(0.4f);
    // Texture rows run downwards, so the bottom 40 % is v 0.6 to 1.
    EXPECT_EQ(Built(image).GetVertex(0).position, (Vec3{-50, -5, 0}));
    EXPECT_FLOAT_EQ(Built(image).GetVertex(0).uv0.y, 0.6f);
    EXPECT_EQ(Built(image).GetVertex(2).uv0, (Vec2{1, 1}));

    image->SetFillAmount(0);
    // Nothing filled means an empty mesh, not a quad of zero width.
    EXPECT_EQ(Built(image).CurrentVertCount(), 0);
}

struct RadialCase {
    const char* name;
    FillMethod method;
    // An int because its meaning depends on the method: an edge for Radial360 and Radial180, a
    // corner for Radial90.
    int origin;
    bool clockwise;
    // A fraction of the method's own sweep: 0.5 is 180 degrees for Radial360 but 45 degrees for
    // Radial90.
    float amount;
    // From the centre of the square, each 45 degrees that starts at an edge midpoint or a corner
    // covers 1250, so three eighths give 3750.
    float area;      // of a 100 x 100 image
    // Tells directions apart where the area cannot: an eighth from the top is 1250 either way, but
    // reaches (50, 50) clockwise and (-50, 50) counter-clockwise.
    Vec2 mustReach;  // a point on the boundary of the filled part
};

// Areas worked out by hand: the filled part of a 100 x 100 square is a wedge clipped to the square.
const RadialCase kRadialCases[] = {
    {"360_top_quarter", FillMethod::Radial360, FillOrigin::k360Top, true, 0.25f, 2500, {50, 50}},
    {"360_top_eighth", FillMethod::Radial360, FillOrigin::k360Top, true, 0.125f, 1250, {50, 50}},
    {"360_top_eighth_ccw", FillMethod::Radial360, FillOrigin::k360Top, false, 0.125f, 1250, {-50, 50}},
    {"360_bottom_half", FillMethod::Radial360, FillOrigin::k360Bottom, true, 0.5f, 5000, {-50, -50}},
    {"360_full", FillMethod::Radial360, FillOrigin::k360Left, true, 1, 10000, {50, -50}},
    {"360_three_eighths", FillMethod::Radial360, FillOrigin::k360Right, true, 0.375f, 3750, {-50, -50}},
    {"90_bottom_left_half", FillMethod::Radial90, FillOrigin::kBottomLeft, true, 0.5f, 5000, {50, 50}},
    {"90_top_right_quarter", FillMethod::Radial90, FillOrigin::kTopRight, false, 1, 10000, {-50, -50}},
    {"180_bottom_half", FillMethod::Radial180, FillOrigin::k180Bottom, true, 0.5f, 5000, {-50, 50}},
    {"180_left_full", FillMethod::Radial180, FillOrigin::k180Left, true, 1, 10000, {50, 50}},
};

// ImageTest is already a fixture, so the parameter is mixed in through WithParamInterface instead
// of TestWithParam.
class RadialFill : public ImageTest, public ::testing::WithParamInterface<RadialCase> {};

TEST_P(RadialFill, SweepsTheRightPart) {
    const RadialCase& c = GetParam();
    ui::Image* image = MakeImage({100, 100});
    image->SetType(ImageType::Filled);
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillClockwise(c.clockwise);
    image->SetFillAmount(c.amount);
    const VertexHelper& m = Built(image);
    EXPECT_NEAR(Area(m), c.area, 0.5f);
    bool reached = false;
    for (const UIVertex& v : m.Vertices()) {
        reached = reached || (std::abs(v.position.x - c.mustReach.x) < 1e-3f &&
                              std::abs(v.position.y - c.mustReach.y) < 1e-3f);
        // Texture coordinates follow positions over the whole sprite.
        EXPECT_NEAR(v.uv0.x, (v.position.x + 50) / 100, 1e-5);
        // v runs downwards: y 50 gives 0 and y -50 gives 1.
        EXPECT_NEAR(v.uv0.y, (50 - v.position.y) / 100, 1e-5);
    }
    EXPECT_TRUE(reached);
}

INSTANTIATE_TEST_SUITE_P(Cases, RadialFill, ::testing::ValuesIn(kRadialCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageTest, SlicedImagesKeepTheirBordersAtSpriteSize) {
    GameObject* go = MakeRect(canvas, "panel", {100, 60});
    auto* image = go->AddComponent<ui::Image>();
    image->SetSprite(
        Sprite::Create(MakeTexture(30, 30), {0, 0, 30, 30}, {0.5f, 0.5f}, 100, {10, 10, 10, 10}));
    image->SetType(ImageType::Sliced);
    const VertexHelper& m = Built(image);
    ASSERT_EQ(m.CurrentVertCount(), 16);
    // A grid of 4 x 4 vertices makes nine quads of six indices each.
    EXPECT_EQ(m.CurrentIndexCount(), 54);
    // Vertex 5 is the inner top-left corner, 10 units in from (-50, 30), and vertex 10 is the
    // inner bottom-right one.
    EXPECT_EQ(m.GetVertex(5).position, (Vec3{-40, 20, 0}));
    EXPECT_EQ(m.GetVertex(10).position, (Vec3{40, -20, 0}));
    // The border is 10 of the texture's 30 pixels, so the inner coordinates are 1/3 and 2/3
    // whatever the size of the panel.
    EXPECT_NEAR(m.GetVertex(5).uv0.x, 1.0f / 3, 1e-6);
    EXPECT_NEAR(m.GetVertex(10).uv0.y, 2.0f / 3, 1e-6);
    EXPECT_NEAR(Area(m), 6000, 1e-2);
    // Left and right border together, the least width at which neither has to shrink.
    EXPECT_FLOAT_EQ(image->PreferredWidth(), 20);

    image->SetFillCenter(false);
    // Leaving out the centre quad saves six indices, and the area drops by its 80 x 40.
    EXPECT_EQ(Built(image).CurrentIndexCount(), 48);
    EXPECT_NEAR(Area(Built(image)), 6000 - 80 * 40, 1e-2);

    // Sprites of 200 pixels per unit on a 100 reference give borders half as wide.
    image->SetSprite(
        Sprite::Create(MakeTexture(30, 30), {0, 0, 30, 30}, {0.5f, 0.5f}, 200, {10, 10, 10, 10}));
    // 10 pixels x 100 / 200 = 5 units, so the inner corner moves out to (-45, 25).
    EXPECT_EQ(Built(image).GetVertex(5).position, (Vec3{-45, 25, 0}));
}

TEST_F(ImageTest, PreserveAspectAndNativeSize) {
    ui::Image* image = MakeImage({100, 100});  // the sprite is 40 x 20
    image->SetPreserveAspect(true);
    const VertexHelper& m = Built(image);
    // A 2:1 sprite in a 100 x 100 rectangle is fitted to the width, giving 100 x 50 centred, so y
    // runs from 25 to -25.
    EXPECT_EQ(m.GetVertex(0).position, (Vec3{-50, 25, 0}));
    EXPECT_EQ(m.GetVertex(2).position, (Vec3{50, -25, 0}));
    EXPECT_FLOAT_EQ(image->PreferredWidth(), 40);
    EXPECT_FLOAT_EQ(image->PreferredHeight(), 20);
    image->SetNativeSize();
    EXPECT_EQ(image->GetRectTransform()->Size(), (Vec2{40, 20}));
}

TEST_F(ImageTest, TiledImagesRepeatAndCutTheLastTiles) {
    ui::Image* image = MakeImage({100, 30});
    image->SetType(ImageType::Tiled);
    const VertexHelper& m = Built(image);
    // 40 x 20 tiles: three across (the last 20 wide), two down (the last 10 high).
    EXPECT_EQ(m.CurrentVertCount(), 24);
    EXPECT_NEAR(Area(m), 3000, 1e-2);
    // Vertex 20 starts the sixth tile: x is -50 + 2 x 40 = 30 and y is 15 - 20 = -5.
    EXPECT_EQ(m.GetVertex(20).position, (Vec3{30, -5, 0}));
    // The last tile shows 20 of 40 pixels across and 10 of 20 down, so its coordinates stop at one
    // half instead of squeezing the whole sprite in.
    EXPECT_EQ(m.GetVertex(22).uv0, (Vec2{0.5f, 0.5f}));
}

TEST_F(ImageTest, ImagesAndRawImagesDrawWithTheirTextures) {
    ui::Image* image = MakeImage({100, 100});
    GameObject* rawObject = MakeRect(canvas, "raw", {50, 50}, {200, 0});
    auto* raw = rawObject->AddComponent<RawImage>();
    TexturePtr texture = MakeTexture(8, 8);
    raw->SetTexture(texture);
    // The values are x, y, width and height, so the far corner is (0.25 + 0.5, 0.5 + 0.25).
    raw->SetUvRect({0.25f, 0.5f, 0.5f, 0.25f});
    runner.Step();
    const DrawCommand* imageCmd = nullptr;
    const DrawCommand* rawCmd = nullptr;
    for (const auto& c : UISystem::Current().LastDrawList().Commands()) {
        if (c.sourceId == image->GetGameObject().InstanceId())
            imageCmd = &c;
        if (c.sourceId == rawObject->InstanceId())
            rawCmd = &c;
    }
    // Fatal, because the checks below dereference both pointers.
    ASSERT_TRUE(imageCmd && rawCmd);
    EXPECT_EQ(imageCmd->texture, image->GetSprite()->GetTexture());
    EXPECT_EQ(rawCmd->texture, texture);
    EXPECT_EQ(rawCmd->vertices[0].uv, (Vec2{0.25f, 0.5f}));
    EXPECT_EQ(rawCmd->vertices[2].uv, (Vec2{0.75f, 0.75f}));
}

}  // namespace

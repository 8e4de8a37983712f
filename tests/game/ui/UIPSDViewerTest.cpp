/*
 * Feeds layered documents held in memory to the viewer and checks the tree of UI objects it
 * builds. CreateTextures reads psd, makes one child object per layer with its place, size and
 * visibility, and adds an image and a sprite where the layer has usable samples. LayerImage, the
 * conversion of samples to RGBA, is also tested alone with a table of cases. Further cases cover
 * when a document is disposed of, and how wrong sizes and very deep nesting are limited with a
 * warning instead of a failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/ui/UIPSDViewer.h"
#include "tests/game/ui/UiCanvas.h"

using namespace engine;
using engine::ui::RectTransform;

namespace {

// A document held in memory, as a reader would hand it over.
class MemoryDocument : public ILayeredImageDocument {
public:
    MemoryDocument(int width, int height, std::vector<LayeredImageLayer> layers)
        : width_(width), height_(height), layers_(std::move(layers)) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    const std::vector<LayeredImageLayer>& Layers() const override { return layers_; }
    // Counts the calls, so a test can tell a single release from a repeated one.
    void Dispose() override {
        ++disposed;
        layers_.clear();
    }
    int disposed = 0;

private:
    int width_, height_;
    std::vector<LayeredImageLayer> layers_;
};

// Sets only name and rectangle. Without samples the viewer gives the layer no image, which suits
// groups.
LayeredImageLayer Layer(std::string name, int left, int top, int width, int height) {
    LayeredImageLayer layer;
    layer.name = std::move(name);
    layer.left = left;
    layer.top = top;
    layer.width = width;
    layer.height = height;
    return layer;
}

// A layer of one colour in every pixel (blue, green, red, alpha samples).
LayeredImageLayer Filled(std::string name, int left, int top, int width, int height) {
    LayeredImageLayer layer = Layer(std::move(name), left, top, width, height);
    layer.channelCount = 4;
    for (int i = 0; i < width * height; ++i)
        layer.samples.insert(layer.samples.end(), {10, 20, 30, 255});
    // Samples are interleaved per pixel, four for each, so the total is width x height x 4, as the
    // viewer requires.
    return layer;
}

// The cast is unchecked: use it only for objects made with a RectTransform, as the viewer and its
// layers are.
RectTransform* Rect(GameObject* go) {
    return static_cast<RectTransform*>(&go->GetTransform());
}

class UIPSDViewerTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse. The runner comes first because the
    // objects need a running engine, and the capture comes before the viewer so that it sees
    // warnings from its creation.
    HeadlessRunner runner;
    LogCapture capture;
    GameObject* canvas = uitest::MakeTestCanvas();
    GameObject* viewerObject = GameObject::Create<RectTransform>("viewer", canvas);
    UIPSDViewer* viewer = viewerObject->AddComponent<UIPSDViewer>();

    // Returns the document so that it outlives the viewer's own reference and its disposal count
    // can still be read.
    std::shared_ptr<MemoryDocument> Show(int width, int height, std::vector<LayeredImageLayer> layers) {
        auto document = std::make_shared<MemoryDocument>(width, height, std::move(layers));
        viewer->psd = document;
        viewer->CreateTextures();
        return document;
    }
    GameObject* Child(GameObject* parent, std::size_t i) {
        // Gives null when there is no such child, which the depth test uses to end its loop.
        Transform* t = parent->GetTransform().Child(i);
        return t ? &t->GetGameObject() : nullptr;
    }
};

TEST_F(UIPSDViewerTest, MirrorsTheLayerTreeWithPlacesSizesAndVisibility) {
    // Moves the viewer off the centre, so positions that ignore its own place would fail.
    Rect(viewerObject)->SetAnchoredPosition({30, -20});
    Vec3 p = viewerObject->GetTransform().Position();
    LayeredImageLayer group = Layer("group", 0, 0, 0, 0);
    group.visible = false;
    // The badge itself is visible; only its group is hidden. It must keep its own flag and be
    // inactive through its parent.
    group.children.push_back(Filled("badge", 150, 60, 20, 10));
    LayeredImageLayer hidden = Filled("hidden", 0, 0, 200, 100);
    hidden.visible = false;
    Show(200, 100, {Filled("title", 10, 20, 40, 30), group, hidden});

    EXPECT_EQ(Rect(viewerObject)->Size(), (Vec2{200, 100}));
    ASSERT_EQ(viewerObject->GetTransform().ChildCount(), 3u);
    GameObject* title = Child(viewerObject, 0);
    EXPECT_EQ(title->Name(), "title");
    // Centre of the layer in the document (30, 35) from the document's top-left corner.
    Vec3 at = title->GetTransform().Position();
    // The document is 200 wide, so its left edge lies at p.x - 100. The layer's centre is 10 + 40
    // / 2 = 30 to the right of that.
    EXPECT_NEAR(at.x, p.x - 100 + 30, 1e-3);
    // Document y runs down and UI y runs up, so the centre, 20 + 30 / 2 = 35, is subtracted from
    // the top edge at p.y + 50.
    EXPECT_NEAR(at.y, p.y + 50 - 35, 1e-3);
    EXPECT_EQ(Rect(title)->Size(), (Vec2{40, 30}));
    EXPECT_TRUE(title->ActiveSelf());

    GameObject* groupObject = Child(viewerObject, 1);
    EXPECT_EQ(groupObject->Name(), "group");
    EXPECT_FALSE(groupObject->ActiveSelf());
    EXPECT_EQ(groupObject->GetComponent<ui::Image>(), nullptr);
    GameObject* badge = Child(groupObject, 0);
    ASSERT_NE(badge, nullptr);
    // Nested layers keep document coordinates: centre (160, 65).
    EXPECT_NEAR(badge->GetTransform().Position().x, p.x - 100 + 160, 1e-3);
    EXPECT_NEAR(badge->GetTransform().Position().y, p.y + 50 - 65, 1e-3);
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_FALSE(badge->ActiveInHierarchy());
    EXPECT_FALSE(Child(viewerObject, 2)->ActiveSelf());

    // Title, badge and hidden: invisible layers still get a sprite, a group without samples does
    // not.
    ASSERT_EQ(viewer->sprites.size(), 3u);
    auto* image = title->GetComponent<ui::Image>();
    ASSERT_NE(image, nullptr);
    const auto& sprite = image->GetSprite();
    EXPECT_EQ(sprite, viewer->sprites[0]);
    EXPECT_EQ(sprite->Rect(), (SpriteRect{0, 0, 40, 30}));
    EXPECT_EQ(sprite->Pivot(), (Vec2{0, 0}));
    EXPECT_EQ(sprite->GetTexture()->Width(), 40);
    EXPECT_EQ(sprite->GetTexture()->Height(), 30);
    const std::uint8_t* px = sprite->GetTexture()->Pixels().Pixel(0, 0);
    // The samples 10, 20, 30 are blue, green, red, so the texture holds them in reverse, followed
    // by the alpha.
    EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{30, 20, 10, 255}));
    runner.Step();
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(UIPSDViewerTest, WithoutTexturesTheTreeHasNoImages) {
    viewer->createTexture = false;
    Show(50, 50, {Filled("a", 0, 0, 5, 5)});
    EXPECT_TRUE(viewer->sprites.empty());
    EXPECT_EQ(Child(viewerObject, 0)->GetComponent<ui::Image>(), nullptr);
}

TEST_F(UIPSDViewerTest, RebuildingReplacesTheTreeAndDestroyingRemovesIt) {
    Show(50, 50, {Filled("a", 0, 0, 5, 5), Filled("b", 5, 5, 5, 5)});
    runner.Step();
    viewer->CreateTextures();
    // Old children disappear only when a frame has run. The count below must be 2, not 4.
    runner.Step();
    ASSERT_EQ(viewerObject->GetTransform().ChildCount(), 2u);
    EXPECT_EQ(Child(viewerObject, 0)->Name(), "a");
    EXPECT_EQ(viewer->sprites.size(), 2u);
    viewer->DestoryTextures();
    // The sprite list is emptied at once, whereas the objects need the next step.
    EXPECT_TRUE(viewer->sprites.empty());
    runner.Step();
    EXPECT_EQ(viewerObject->GetTransform().ChildCount(), 0u);
}

TEST_F(UIPSDViewerTest, LoadingUnloadingAndDestructionReleaseTheDocument) {
    auto first = Show(10, 10, {});
    viewer->LoadDocument();
    EXPECT_EQ(first->disposed, 1);
    EXPECT_EQ(viewer->psd, nullptr);
    // With psd null a rebuild has nothing to read and must simply leave the viewer empty.
    viewer->CreateTextures();
    EXPECT_EQ(viewerObject->GetTransform().ChildCount(), 0u);

    auto second = Show(10, 10, {Filled("a", 0, 0, 2, 2)});
    viewer->UnLoadDocument();
    EXPECT_EQ(second->disposed, 1);
    auto third = Show(10, 10, {Filled("a", 0, 0, 2, 2)});
    GameObject::Destroy(viewerObject);
    // The destruction takes effect in this step, and the viewer disposes of its document then.
    runner.Step();
    EXPECT_EQ(third->disposed, 1);
}

TEST_F(UIPSDViewerTest, OnAPlainObjectItWarnsAndBuildsNothing) {
    auto* plain = GameObject::Create("plain")->AddComponent<UIPSDViewer>();
    // The warning comes as soon as the component is added, before there is a document.
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "UIPSDViewer on `plain` needs a UI rectangle."));
    plain->psd =
        std::make_shared<MemoryDocument>(10, 10, std::vector<LayeredImageLayer>{Filled("a", 0, 0, 2, 2)});
    plain->CreateTextures();
    EXPECT_EQ(plain->GetTransform().ChildCount(), 0u);
}

TEST_F(UIPSDViewerTest, GizmosOutlineEveryRectangleUnderTheViewer) {
    LayeredImageLayer group = Layer("group", 0, 0, 10, 10);
    group.children.push_back(Filled("inner", 0, 0, 4, 4));
    Show(20, 20, {Filled("a", 0, 0, 20, 20), group});
    auto lines = viewer->GizmoLines();
    // Three rectangles, a, group and inner, with four edges each. The viewer's own outline is not
    // among them.
    ASSERT_EQ(lines.size(), 12u);
    // The first rectangle covers the document: its edges are 20 long.
    for (int i = 0; i < 4; ++i) {
        Vec3 d = lines[static_cast<std::size_t>(i)].second - lines[static_cast<std::size_t>(i)].first;
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), 20, 1e-3);
    }
    // Switching the flag off empties the list without touching the tree.
    viewer->drawGimzos = false;
    EXPECT_TRUE(viewer->GizmoLines().empty());
}

// One row of the conversion table: two pixels of samples, in the document's channel order, and the
// eight bytes expected from them.
struct PixelCase {
    const char* name;
    int channelCount;
    float opacity;
    std::vector<std::uint8_t> samples;
    // RGBA of the 2 x 1 image.
    std::vector<int> rgba;
};

// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const PixelCase& c, std::ostream* os) {
    *os << c.name;
}

class UIPSDLayerImageTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(UIPSDLayerImageTest, MergesSamplesIntoRgbaWithOpacityRoundedHalfToEven) {
    const auto& c = GetParam();
    LayeredImageLayer layer = Layer("p", 0, 0, 2, 1);
    layer.channelCount = c.channelCount;
    layer.opacity = c.opacity;
    layer.samples = c.samples;
    auto image = UIPSDViewer::LayerImage(layer);
    ASSERT_TRUE(image.has_value());
    // Both sides are compared as int, so a failure prints numbers and not characters.
    EXPECT_EQ(std::vector<int>(image->rgba.begin(), image->rgba.end()), c.rgba);
}

// An opacity that is not a number counts as 1, so alpha 77 stays 77. An opacity of 3 is not cut to
// 1 first: 100 x 3 = 300 is limited to 255, while 0 stays 0.
INSTANTIATE_TEST_SUITE_P(
    Channels, UIPSDLayerImageTest,
    ::testing::Values(
        // 255 x 0.5 = 127.5 goes to 128, 3 x 0.5 = 1.5 to 2.
        PixelCase{"four", 4, 0.5f, {1, 2, 3, 255, 4, 5, 6, 3}, {3, 2, 1, 128, 6, 5, 4, 2}},
        // 5 x 0.5 = 2.5 goes to 2, 1 x 0.5 = 0.5 to 0.
        PixelCase{"halves", 4, 0.5f, {0, 0, 0, 5, 0, 0, 0, 1}, {0, 0, 0, 2, 0, 0, 0, 0}},
        // Five channels: alpha is the fifth sample, the fourth is not read.
        PixelCase{"five", 5, 1, {9, 8, 7, 0, 200, 1, 2, 3, 99, 40}, {7, 8, 9, 200, 3, 2, 1, 40}},
        // Three channels make an RGB texture: no alpha to carry the opacity.
        PixelCase{"three", 3, 0.25f, {50, 60, 70, 80, 90, 100}, {70, 60, 50, 255, 100, 90, 80, 255}},
        PixelCase{"opacity not a number",
                  4,
                  std::numeric_limits<float>::quiet_NaN(),
                  {0, 0, 0, 77, 0, 0, 0, 255},
                  {0, 0, 0, 77, 0, 0, 0, 255}},
        PixelCase{"opacity above one", 4, 3, {0, 0, 0, 100, 0, 0, 0, 0}, {0, 0, 0, 255, 0, 0, 0, 0}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so the spaces of the readable
        // names are replaced.
        std::string name = info.param.name;
        for (auto& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(UIPSDLayerImage, RowsStayUprightTopRowFirst) {
    LayeredImageLayer layer = Layer("rows", 0, 0, 1, 2);
    layer.channelCount = 3;
    // Two pixels in one column, whose red samples, the third of each triple, are 1 and 2. A
    // flipped image would swap them.
    layer.samples = {0, 0, 1, 0, 0, 2};
    auto image = UIPSDViewer::LayerImage(layer);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->Pixel(0, 0)[0], 1);
    EXPECT_EQ(image->Pixel(0, 1)[0], 2);
}

// A complete layer whose size, channel count and samples do not fit together.
struct BadLayerCase {
    const char* name;
    LayeredImageLayer layer;
};

void PrintTo(const BadLayerCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class UIPSDBadLayerTest : public UIPSDViewerTest, public ::testing::WithParamInterface<BadLayerCase> {};

TEST_P(UIPSDBadLayerTest, GetsARectangleWithoutImageAndAWarning) {
    // The good layer behind the bad one proves that the build goes on after a refusal.
    Show(100, 100, {GetParam().layer, Filled("after", 0, 0, 2, 2)});
    ASSERT_EQ(viewerObject->GetTransform().ChildCount(), 2u);
    EXPECT_EQ(Child(viewerObject, 0)->GetComponent<ui::Image>(), nullptr);
    EXPECT_NE(Child(viewerObject, 1)->GetComponent<ui::Image>(), nullptr);
    EXPECT_EQ(viewer->sprites.size(), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "has pixel data that does not match its size"));
    runner.Step();
}

// The sample count is passed separately from the size, so that the two can disagree.
LayeredImageLayer WithSamples(int width, int height, int channels, std::size_t count) {
    LayeredImageLayer layer = Layer("bad", 0, 0, width, height);
    layer.channelCount = channels;
    layer.samples.assign(count, 7);
    return layer;
}

// 4 x 4 x 4 needs 64 samples, so 63 and 65 miss by one either way. With two or six channels the
// count fits and only the channel number is refused. For -4 x -4 x 4 the product is again 64, so
// the signs have to be checked on their own.
INSTANTIATE_TEST_SUITE_P(
    Untrusted, UIPSDBadLayerTest,
    ::testing::Values(BadLayerCase{"short", WithSamples(4, 4, 4, 63)},
                      BadLayerCase{"long", WithSamples(4, 4, 4, 65)},
                      BadLayerCase{"two_channels", WithSamples(4, 4, 2, 32)},
                      BadLayerCase{"six_channels", WithSamples(1, 1, 6, 6)},
                      BadLayerCase{"negative_width", WithSamples(-4, -4, 4, 64)},
                      BadLayerCase{"zero_height", WithSamples(4, 0, 4, 4)},
                      // 65536 x 65536 x 4 wraps a 32-bit product to 0; the buffer is still refused.
                      BadLayerCase{"huge", WithSamples(65536, 65536, 4, 16)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIPSDViewerTest, NestingTooDeepIsCutWithAWarning) {
    LayeredImageLayer root = Layer("level0", 0, 0, 1, 1);
    LayeredImageLayer* at = &root;
    for (int i = 1; i < 200; ++i) {
        at->children.push_back(Layer("level" + std::to_string(i), 0, 0, 1, 1));
        // The pointer stays valid because each children list gets a single element and is not
        // touched again once the loop has moved down.
        at = &at->children.back();
    }
    Show(1, 1, {root});
    int depth = 0;
    // Follows the first child down until there is none. Of 200 levels only the first 64 may have
    // become objects.
    for (GameObject* go = Child(viewerObject, 0); go; go = Child(go, 0))
        ++depth;
    EXPECT_EQ(depth, UIPSDViewer::kMaxDepth);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "layers nested deeper than 64 are left out"));
}

}  // namespace

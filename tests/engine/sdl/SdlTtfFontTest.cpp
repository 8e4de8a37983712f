/*
 * Rasterises glyphs from an installed CJK font and checks bitmaps, metrics and text layout. The
 * bounds are mostly ranges instead of exact pixels, since the details depend on the installed
 * font. The last test runs the whole path: the generator asks the font for glyphs, packs them into
 * an atlas and returns quads whose uvs point back into its pages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "engine/sdl/SdlTtfFont.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/TextGenerator.h"

namespace engine::sdl {
namespace {

class SdlTtfFontTest : public testing::Test {
protected:
    void SetUp() override {
        // A missing font skips the test instead of failing it, and the test body then does not run
        // with a null pointer.
        font = SdlTtfFont::OpenNotoSansCjkTc();
        if (!font)
            GTEST_SKIP() << "Noto Sans CJK is not installed";
    }

    // The int start value makes the sum an int; summing in the byte type of the coverage would
    // wrap round.
    static int CoverageSum(const ui::GlyphBitmap& bitmap) {
        return std::accumulate(bitmap.coverage.begin(), bitmap.coverage.end(), 0);
    }

    std::unique_ptr<SdlTtfFont> font;
};

TEST_F(SdlTtfFontTest, OpensTheTraditionalChineseFace) {
    EXPECT_EQ(font->FamilyName(), "Noto Sans CJK TC");
}

TEST_F(SdlTtfFontTest, RasterisesACjkGlyphWithInk) {
    const ui::GlyphBitmap bitmap = font->Rasterise(U'國', 32, ui::FontStyle::Normal);
    ASSERT_FALSE(bitmap.Empty());
    // Rows are packed without padding, one coverage value per pixel.
    EXPECT_EQ(bitmap.coverage.size(), static_cast<std::size_t>(bitmap.width * bitmap.height));
    EXPECT_GT(CoverageSum(bitmap), 0);
    EXPECT_EQ(*std::max_element(bitmap.coverage.begin(), bitmap.coverage.end()), 255);
    // An ideograph nearly fills its em square and sits on the baseline.
    EXPECT_GT(bitmap.width, 20);
    EXPECT_LE(bitmap.width, 34);
    EXPECT_GT(bitmap.bearingY, 20);
    // bearingY is the top edge above the baseline, so subtracting the height gives the bottom
    // edge: a top of 28 and a height of 31 would reach 3 below.
    EXPECT_LT(bitmap.bearingY - bitmap.height, 0);

    const ui::GlyphMetrics metrics = font->Glyph(U'國', 32, ui::FontStyle::Normal);
    // A full-width ideograph advances by exactly the font size. The other metrics may differ from
    // the bitmap by a pixel or two.
    EXPECT_FLOAT_EQ(metrics.advance, 32);
    EXPECT_NEAR(metrics.bearingY, bitmap.bearingY, 1);
    EXPECT_NEAR(metrics.width, bitmap.width, 2);
}

TEST_F(SdlTtfFontTest, MetricsScaleWithTheSize) {
    const ui::FontMetrics small = font->Metrics(20, ui::FontStyle::Normal);
    const ui::FontMetrics large = font->Metrics(40, ui::FontStyle::Normal);
    EXPECT_GT(small.ascender, 0);
    // Descenders are negative, so ascender minus descender is the full height that a line must at
    // least hold.
    EXPECT_LT(small.descender, 0);
    EXPECT_GE(small.lineHeight, small.ascender - small.descender);
    EXPECT_NEAR(large.lineHeight, 2 * small.lineHeight, 2);
    EXPECT_LT(font->Glyph(U'i', 32, ui::FontStyle::Normal).advance, 16);
    EXPECT_TRUE(font->HasGlyph(U'中'));
    EXPECT_FALSE(font->HasGlyph(0x1F600));
}

TEST_F(SdlTtfFontTest, BoldAndItalicDiffer) {
    const ui::GlyphBitmap regular = font->Rasterise(U'字', 32, ui::FontStyle::Normal);
    const ui::GlyphBitmap bold = font->Rasterise(U'字', 32, ui::FontStyle::Bold);
    const ui::GlyphBitmap italic = font->Rasterise(U'H', 32, ui::FontStyle::Italic);
    const ui::GlyphBitmap upright = font->Rasterise(U'H', 32, ui::FontStyle::Normal);
    // The same character is compared at both weights, so the added ink comes from the thicker
    // strokes.
    EXPECT_GT(CoverageSum(bold), CoverageSum(regular) * 1.2);
    // Slanting moves the top of an upright letter sideways and widens its box.
    EXPECT_GT(italic.width, upright.width);
}

TEST_F(SdlTtfFontTest, SpacesHaveAdvanceButNoInk) {
    EXPECT_TRUE(font->Rasterise(U' ', 32, ui::FontStyle::Normal).Empty());
    EXPECT_GT(font->Glyph(U' ', 32, ui::FontStyle::Normal).advance, 0);
    // The ideographic space has no ink either.
    EXPECT_TRUE(font->Rasterise(0x3000, 32, ui::FontStyle::Normal).Empty());
}

TEST_F(SdlTtfFontTest, LaysOutMixedTextIntoInkedQuads) {
    ui::GlyphAtlas atlas;
    ui::TextGenerator generator(*font, atlas);
    ui::TextGenerationSettings settings;
    settings.rect = {0, 0, 400, 100};
    settings.fontSize = 32;
    const ui::TextGenerationResult r = generator.Generate("中文 Text", settings);
    // Seven characters but six quads: the space gets none. Each quad has four vertices.
    ASSERT_EQ(r.vertices.size(), 6u * 4);
    float previousRight = -1;
    for (std::size_t q = 0; q < 6; ++q) {
        const ui::UIVertex* v = &r.vertices[q * 4];
        EXPECT_GT(v[1].position.x, v[0].position.x);
        // Vertex 0 is the top left and 3 the bottom left, with y growing upwards here, whereas uv
        // y grows downwards in the page loop below.
        EXPECT_GT(v[0].position.y, v[3].position.y);
        EXPECT_LE(v[0].position.y, 100);
        EXPECT_GT(v[0].position.x, previousRight - 4);  // glyphs follow each other left to right
        previousRight = v[1].position.x;
        const Image& page = atlas.Page(v[0].page);
        int inked = 0;
        for (int y = static_cast<int>(v[0].uv0.y * page.height);
             y < static_cast<int>(v[2].uv0.y * page.height); ++y) {
            for (int x = static_cast<int>(v[0].uv0.x * page.width);
                 x < static_cast<int>(v[2].uv0.x * page.width); ++x) {
                // The atlas keeps glyph coverage in alpha, so a quad pointing at an empty part of
                // the page would count zero.
                inked += page.Pixel(x, y)[3] > 0;
            }
        }
        EXPECT_GT(inked, 0) << "quad " << q;
    }
    // The second ideograph starts one full advance after the first. Two of them take 64, and the
    // space and four letters must add more than 40.
    EXPECT_FLOAT_EQ(r.characters[1].x, 32);
    EXPECT_GT(generator.PreferredWidth("中文 Text", settings), 64 + 40);
}

}  // namespace
}  // namespace engine::sdl

/*
 * Requests glyphs of many sizes and styles from an atlas and checks where they land on its pages,
 * which pixels they leave there and which counters move. The three numbers given to an atlas act
 * as first page size, largest page size and padding, so small values force growth or a second page
 * after a few glyphs. Glyph references are kept while more glyphs are added, so entries must stay
 * at their addresses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/text/FixedAdvanceFont.h"
#include "engine/ui/text/GlyphAtlas.h"

namespace engine::ui {
namespace {

// True when two boxes on one page are closer than the padding, not just when they intersect. With
// padding 1, a box covering x 1 to 22 ends at 23: a neighbour at 23 still counts as overlapping,
// one at 24 does not, provided their rows meet.
bool Overlap(const AtlasGlyph& a, const AtlasGlyph& b, int padding) {
    if (a.page != b.page)
        return false;
    return a.x - padding < b.x + b.width && b.x - padding < a.x + a.width && a.y - padding < b.y + b.height &&
           b.y - padding < a.y + a.height;
}

class GlyphAtlasTest : public testing::Test {
protected:
    // Glyphs of mixed sizes and widths, as a screen of mixed Latin and CJK text would ask for.
    std::vector<const AtlasGlyph*> AddMany(GlyphAtlas& atlas, int count) {
        // Pointers are collected while the atlas is still growing and read after the last request,
        // so they also test that entries do not move.
        std::vector<const AtlasGlyph*> glyphs;
        for (int i = 0; i < count; ++i) {
            const char32_t c = i % 3 == 0 ? char32_t(0x4E00 + i) : char32_t(U'A' + i % 26);
            // Runs through the sizes 8 to 48 in a scattered order, so that tall and short glyphs
            // arrive mixed instead of sorted.
            const int size = 8 + (i * 7) % 41;
            glyphs.push_back(&atlas.Glyph(font, c, size, i % 5 == 0 ? FontStyle::Bold : FontStyle::Normal));
        }
        return glyphs;
    }

    FixedAdvanceFont font;
};

TEST_F(GlyphAtlasTest, PackedGlyphsNeverOverlapAndKeepTheirPixels) {
    GlyphAtlas atlas({64, 256, 1});
    const auto glyphs = AddMany(atlas, 400);
    // Without a second page, the comparisons between pages would test nothing.
    ASSERT_GT(atlas.PageCount(), 1);

    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const AtlasGlyph& g = *glyphs[i];
        ASSERT_GE(g.page, 0);
        const Image& page = atlas.Page(g.page);
        EXPECT_GE(g.x, 1);
        EXPECT_GE(g.y, 1);
        EXPECT_LE(g.x + g.width + 1, page.width);
        EXPECT_LE(g.y + g.height + 1, page.height);
        for (std::size_t j = i + 1; j < glyphs.size(); ++j) {
            // Two requests may share an entry, and an entry would overlap itself.
            if (glyphs[j] == glyphs[i])
                continue;
            ASSERT_FALSE(Overlap(g, *glyphs[j], 1)) << i << " and " << j;
        }
        // The fixed font's boxes are solid; the padding round them stays clear and white.
        EXPECT_EQ(page.Pixel(g.x, g.y)[3], 255);
        EXPECT_EQ(page.Pixel(g.x + g.width - 1, g.y + g.height - 1)[3], 255);
        EXPECT_EQ(page.Pixel(g.x - 1, g.y)[3], 0);
        EXPECT_EQ(page.Pixel(g.x, g.y + g.height)[3], 0);
        // Colour stays white even where alpha is 0, so filtering across the edge of a glyph does
        // not blend in a dark fringe.
        EXPECT_EQ(page.Pixel(g.x - 1, g.y)[0], 255);
    }
    for (int p = 0; p < atlas.PageCount(); ++p)
        EXPECT_LE(atlas.Page(p).width, 256);
}

TEST_F(GlyphAtlasTest, GrowingAPageKeepsPixelsAndMovesTheUvGeneration) {
    GlyphAtlas atlas({64, 1024, 1});
    const AtlasGlyph& first = atlas.Glyph(font, U'A', 40, FontStyle::Normal);
    // A copy of the coordinates on the 64-pixel page, taken before growth makes them out of date.
    const AtlasUv before = atlas.Uv(first);
    const auto generation = atlas.UvGeneration();
    const auto version = atlas.PageVersion(0);
    const TexturePtr texture = atlas.PageTexture(0);
    ASSERT_EQ(atlas.Page(0).width, 64);

    atlas.Glyph(font, U'B', 40, FontStyle::Normal);
    atlas.Glyph(font, U'C', 40, FontStyle::Normal);  // 3 × 22 px wide > 64: the page doubles

    EXPECT_EQ(atlas.PageCount(), 1);
    EXPECT_EQ(atlas.Page(0).width, 128);
    EXPECT_EQ(atlas.Page(0).height, 128);
    EXPECT_GT(atlas.UvGeneration(), generation);
    EXPECT_GT(atlas.PageVersion(0), version);
    // Draw commands holding the page keep seeing it: the texture is the same, its pixels new.
    EXPECT_EQ(atlas.PageTexture(0), texture);
    EXPECT_EQ(texture->Width(), 128);
    const AtlasUv after = atlas.Uv(first);
    // The glyph keeps its pixel position while the page doubles, so x / 64 becomes x / 128: half
    // the old coordinate.
    EXPECT_FLOAT_EQ(after.topLeft.x, before.topLeft.x / 2);
    EXPECT_FLOAT_EQ(after.bottomRight.y, before.bottomRight.y / 2);
    EXPECT_EQ(atlas.Page(0).Pixel(first.x, first.y)[3], 255);
    EXPECT_EQ(atlas.Page(0).Pixel(first.x + first.width - 1, first.y + first.height - 1)[3], 255);
}

TEST_F(GlyphAtlasTest, AFullPageAtItsLargestSizeOpensANewOne) {
    GlyphAtlas atlas({64, 64, 1});
    for (char32_t c = U'A'; atlas.PageCount() < 2; ++c) {
        // Ends the loop with a failure if a second page never opens.
        ASSERT_LT(c, U'z');
        atlas.Glyph(font, c, 40, FontStyle::Normal);
    }
    EXPECT_EQ(atlas.Page(0).width, 64);
    EXPECT_EQ(atlas.Page(1).width, 64);
}

TEST_F(GlyphAtlasTest, VersionsMoveOnlyWhenPixelsChange) {
    GlyphAtlas atlas;
    atlas.Glyph(font, U'A', 20, FontStyle::Normal);
    // Taken after the first glyph is packed, so what follows measures only the later calls.
    const auto version = atlas.Version();
    const auto pageVersion = atlas.PageVersion(0);
    const int rasterised = font.RasteriseCount();

    atlas.Glyph(font, U'A', 20, FontStyle::Normal);
    atlas.Glyph(font, U' ', 20, FontStyle::Normal);  // no ink: nothing to pack
    atlas.Metrics(font, U'Q', 20, FontStyle::Normal);
    EXPECT_EQ(atlas.Version(), version + 0);
    // The three calls together rasterise once, yet none of them changes a pixel on a page.
    EXPECT_EQ(font.RasteriseCount(), rasterised + 1);

    atlas.Glyph(font, U'A', 20, FontStyle::Italic);  // each style is its own glyph
    EXPECT_GT(atlas.Version(), version);
    EXPECT_GT(atlas.PageVersion(0), pageVersion);

    const auto generation = atlas.UvGeneration();
    atlas.Clear();
    EXPECT_EQ(atlas.PageCount(), 0);
    // Clearing also moves the generation, which tells holders of old coordinates that they need a
    // new layout.
    EXPECT_GT(atlas.UvGeneration(), generation);
}

TEST_F(GlyphAtlasTest, FontsWithTheSameGlyphsHaveTheirOwnEntries) {
    GlyphAtlas atlas;
    FixedAdvanceFont other;
    const AtlasGlyph& a = atlas.Glyph(font, U'A', 20, FontStyle::Normal);
    const AtlasGlyph& b = atlas.Glyph(other, U'A', 20, FontStyle::Normal);
    // The entry depends on the font object as well as on character, size and style, even though
    // both fonts draw the same box.
    EXPECT_NE(&a, &b);
    EXPECT_NE(a.x, b.x);
}

// At size 200 the glyph is taller than the largest page of 128. It gets page -1 and an empty box
// but keeps its advance of 100, so text around it is still spaced correctly. The log capture has
// to exist before the request that warns.
TEST_F(GlyphAtlasTest, AGlyphLargerThanAnyPageIsNotDrawnAndSaysSo) {
    LogCapture log;
    GlyphAtlas atlas({64, 128, 1});
    const AtlasGlyph& huge = atlas.Glyph(font, U'A', 200, FontStyle::Normal);
    EXPECT_EQ(huge.page, -1);
    EXPECT_EQ(huge.width, 0);
    EXPECT_FLOAT_EQ(huge.metrics.advance, 100);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "does not fit an atlas page"));
    EXPECT_EQ(atlas.Uv(huge).bottomRight, (Vec2{0, 0}));
}

}  // namespace
}  // namespace engine::ui

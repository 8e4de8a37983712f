/*
 * Lays out short texts with a font of fixed proportions, so quad corners, line metrics and
 * preferred sizes can be worked out by hand and compared exactly. A generator takes its
 * measurements and glyphs from the font and the atlas it was built with, and its result holds four
 * vertices per visible character plus records for characters and lines. A table of cases covers
 * plain layout; the later tests cover sizes, source mapping, colours, texture coordinates, best
 * fit and rasterising scale. Texture coordinates in a result hold only for the atlas generation
 * recorded with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text/FixedAdvanceFont.h"
#include "engine/ui/text/TextGenerator.h"

namespace engine::ui {
namespace {

// Fixed font at size 20: ascender 16, descender -4, line height 20, Latin advance 10, wide
// advance 20, ink boxes from the pen to the advance and from the ascender to the descender.
// The default rectangle is (0, 0, width, 100), so line k's boxes span y 100 - 20k down to 80 - 20k.
struct Box {
    // y grows upwards, so top is the larger number.
    float left, top, right, bottom;
};

// The table fills this by position, so the order of the fields matters. A case that sets a late
// field has to spell out the ones before it; the rest fall back to a 200 x 100 rectangle, top
// left, wrapping, with rich text on.
struct LayoutCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::string text;
    // One box per character with ink, in text order. Spaces, tabs and line breaks take part in the
    // layout but have no box.
    std::vector<Box> quads;
    float width = 200;
    float height = 100;
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    HorizontalOverflow overflow = HorizontalOverflow::Wrap;
    // Added after each character: with 5, letters 10 wide start at 0, 15 and 30.
    float characterSpacing = 0;
    float lineSpacing = 1;
    bool richText = true;
};

// googletest finds this through the parameter's namespace and prints the case name in failure
// messages in place of the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class TextLayoutTable : public testing::TestWithParam<LayoutCase> {
protected:
    // The amount is a fraction of the font size: -0.1 at size 20 pulls V back by 2, from 10 to 8.
    // No other pair in the table is affected.
    TextLayoutTable() { font.SetKerning(U'A', U'V', -0.1f); }

    FixedAdvanceFont font;
    GlyphAtlas atlas;
    // Declared after the font and the atlas because members are built in order and the generator
    // needs both.
    TextGenerator generator{font, atlas};
};

TEST_P(TextLayoutTable, QuadCornersAreWhereTheTextPutsThem) {
    const LayoutCase& c = GetParam();
    TextGenerationSettings settings;
    settings.rect = {0, 0, c.width, c.height};
    settings.fontSize = 20;
    settings.horizontalAlignment = c.horizontal;
    settings.verticalAlignment = c.vertical;
    settings.horizontalOverflow = c.overflow;
    settings.characterSpacing = c.characterSpacing;
    settings.lineSpacing = c.lineSpacing;
    settings.richText = c.richText;

    const TextGenerationResult result = generator.Generate(c.text, settings);

    // Stops on a wrong count, since the loop below would otherwise read past the end of the
    // vertices.
    ASSERT_EQ(result.vertices.size(), c.quads.size() * 4);
    for (std::size_t q = 0; q < c.quads.size(); ++q) {
        const Box& box = c.quads[q];
        // Corners run top left, top right, bottom right, bottom left.
        const UIVertex* v = &result.vertices[q * 4];
        SCOPED_TRACE("quad " + std::to_string(q));
        EXPECT_FLOAT_EQ(v[0].position.x, box.left);
        EXPECT_FLOAT_EQ(v[0].position.y, box.top);
        EXPECT_FLOAT_EQ(v[1].position.x, box.right);
        EXPECT_FLOAT_EQ(v[1].position.y, box.top);
        EXPECT_FLOAT_EQ(v[2].position.x, box.right);
        EXPECT_FLOAT_EQ(v[2].position.y, box.bottom);
        EXPECT_FLOAT_EQ(v[3].position.x, box.left);
        EXPECT_FLOAT_EQ(v[3].position.y, box.bottom);
    }
}

// Some cases worked through. size_tag_raises_the_line: size 40 has ascender 32, so the baseline is
// 100 - 32 = 68 and the size 20 letter spans 68 + 16 = 84 down to 64. closing_punctuation: two
// wide characters fit in 45, but the mark may not start a line, so the character before it moves
// down too. bold_box_is_wider: the ink grows to 11 while the advance stays 10. middle: a line of
// 20 in 100 leaves 40 above it, so its top is at 60. truncated_lines: a height of 30 holds one
// line, as two need 40.
INSTANTIATE_TEST_SUITE_P(
    FixedFont, TextLayoutTable,
    testing::Values(
        LayoutCase{"two_letters", "AB", {{0, 100, 10, 80}, {10, 100, 20, 80}}},
        LayoutCase{"space_has_no_quad", "A B", {{0, 100, 10, 80}, {20, 100, 30, 80}}},
        LayoutCase{"line_feed", "A\nB", {{0, 100, 10, 80}, {0, 80, 10, 60}}},
        LayoutCase{"empty_line", "A\n\nB", {{0, 100, 10, 80}, {0, 60, 10, 40}}},
        LayoutCase{"tab_is_a_space", "A\tB", {{0, 100, 10, 80}, {20, 100, 30, 80}}},
        LayoutCase{"carriage_return_takes_no_room", "A\r\nB", {{0, 100, 10, 80}, {0, 80, 10, 60}}},
        LayoutCase{"bold_box_is_wider", "<b>A</b>B", {{0, 100, 11, 80}, {10, 100, 20, 80}}},
        LayoutCase{"size_tag_raises_the_line", "<size=40>A</size>B", {{0, 100, 20, 60}, {20, 84, 30, 64}}},
        LayoutCase{"malformed_tag_is_text",
                   "<x>A",
                   {{0, 100, 10, 80}, {10, 100, 20, 80}, {20, 100, 30, 80}, {30, 100, 40, 80}}},
        LayoutCase{"rich_text_off",
                   "<b>",
                   {{0, 100, 10, 80}, {10, 100, 20, 80}, {20, 100, 30, 80}},
                   200,
                   100,
                   HorizontalAlignment::Left,
                   VerticalAlignment::Top,
                   HorizontalOverflow::Wrap,
                   0,
                   1,
                   false},
        LayoutCase{"wrap_at_space",
                   "AB CD",
                   {{0, 100, 10, 80}, {10, 100, 20, 80}, {0, 80, 10, 60}, {10, 80, 20, 60}},
                   35},
        LayoutCase{"hanging_spaces_do_not_wrap", "AB   ", {{0, 100, 10, 80}, {10, 100, 20, 80}}, 25},
        LayoutCase{"long_word_breaks_by_character",
                   "ABCDE",
                   {{0, 100, 10, 80}, {10, 100, 20, 80}, {0, 80, 10, 60}, {10, 80, 20, 60}, {0, 60, 10, 40}},
                   25},
        LayoutCase{"narrower_than_one_character", "AB", {{0, 100, 10, 80}, {0, 80, 10, 60}}, 5},
        LayoutCase{
            "overflow_does_not_wrap",
            "ABC DE",
            {{0, 100, 10, 80}, {10, 100, 20, 80}, {20, 100, 30, 80}, {40, 100, 50, 80}, {50, 100, 60, 80}},
            25,
            100,
            HorizontalAlignment::Left,
            VerticalAlignment::Top,
            HorizontalOverflow::Overflow},
        LayoutCase{
            "cjk_wraps_by_character", "中文字", {{0, 100, 20, 80}, {20, 100, 40, 80}, {0, 80, 20, 60}}, 45},
        LayoutCase{"closing_punctuation_stays_with_its_character",
                   "中文。",
                   {{0, 100, 20, 80}, {0, 80, 20, 60}, {20, 80, 40, 60}},
                   45},
        LayoutCase{"opening_punctuation_stays_with_the_next_character",
                   "中「文",
                   {{0, 100, 20, 80}, {0, 80, 20, 60}, {20, 80, 40, 60}},
                   45},
        LayoutCase{"latin_then_cjk_breaks_between",
                   "AB中",
                   {{0, 100, 10, 80}, {10, 100, 20, 80}, {0, 80, 20, 60}},
                   25},
        LayoutCase{
            "centre", "AB", {{40, 100, 50, 80}, {50, 100, 60, 80}}, 100, 100, HorizontalAlignment::Center},
        LayoutCase{"centre_ignores_trailing_spaces",
                   "AB  ",
                   {{40, 100, 50, 80}, {50, 100, 60, 80}},
                   100,
                   100,
                   HorizontalAlignment::Center},
        LayoutCase{"right",
                   "AB\nC",
                   {{80, 100, 90, 80}, {90, 100, 100, 80}, {90, 80, 100, 60}},
                   100,
                   100,
                   HorizontalAlignment::Right},
        LayoutCase{
            "middle", "A", {{0, 60, 10, 40}}, 200, 100, HorizontalAlignment::Left, VerticalAlignment::Middle},
        LayoutCase{"bottom",
                   "A\nB",
                   {{0, 40, 10, 20}, {0, 20, 10, 0}},
                   200,
                   100,
                   HorizontalAlignment::Left,
                   VerticalAlignment::Bottom},
        LayoutCase{"character_spacing",
                   "ABC",
                   {{0, 100, 10, 80}, {15, 100, 25, 80}, {30, 100, 40, 80}},
                   200,
                   100,
                   HorizontalAlignment::Left,
                   VerticalAlignment::Top,
                   HorizontalOverflow::Wrap,
                   5},
        LayoutCase{"character_spacing_counts_for_wrapping",
                   "ABC",
                   {{0, 100, 10, 80}, {15, 100, 25, 80}, {0, 80, 10, 60}},
                   30,
                   100,
                   HorizontalAlignment::Left,
                   VerticalAlignment::Top,
                   HorizontalOverflow::Wrap,
                   5},
        LayoutCase{"line_spacing",
                   "A\nB",
                   {{0, 100, 10, 80}, {0, 60, 10, 40}},
                   200,
                   100,
                   HorizontalAlignment::Left,
                   VerticalAlignment::Top,
                   HorizontalOverflow::Wrap,
                   0,
                   2},
        LayoutCase{"kerning_pulls_the_pair_together", "AV", {{0, 100, 10, 80}, {8, 100, 18, 80}}},
        LayoutCase{"truncated_lines_have_no_quads", "A\nB", {{0, 30, 10, 10}}, 200, 30},
        LayoutCase{"nothing_fits", "A", {}, 200, 10}, LayoutCase{"empty", "", {}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// For checks that do not fit the table. This font has no kerning pair set, unlike the one in
// TextLayoutTable.
class TextGeneratorTest : public testing::Test {
protected:
    // Size 20 in a rectangle at the origin; the tests change single fields from there.
    TextGenerationSettings Settings(float width = 200, float height = 100) {
        TextGenerationSettings s;
        s.rect = {0, 0, width, height};
        s.fontSize = 20;
        return s;
    }

    FixedAdvanceFont font;
    GlyphAtlas atlas;
    TextGenerator generator{font, atlas};
};

TEST_F(TextGeneratorTest, PreferredSizes) {
    struct Case {
        const char* text;
        float width;
        float preferredWidth;
        float preferredHeight;
    };
    // Width is that of the longest line before wrapping, without trailing spaces: "AB  " is 20. A
    // line feed at the end opens an empty line, so "A\n" is 40 high. With mixed sizes the tallest
    // character sets the line height: 20 + 10 wide and 40 high.
    const Case cases[] = {
        {"", 200, 0, 0},         {"AB CD", 200, 50, 20},
        {"AB CD", 35, 50, 40},  // wrapping changes the height, never the preferred width
        {"A\nBCD", 200, 30, 40}, {"A\n", 200, 10, 40},
        {"AB  ", 200, 20, 20},   {"<size=40>A</size>B", 200, 30, 40},
        {"中文", 200, 40, 20},   {"中文字", 45, 60, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(generator.PreferredWidth(c.text, Settings(c.width)), c.preferredWidth);
        EXPECT_FLOAT_EQ(generator.PreferredHeight(c.text, Settings(c.width)), c.preferredHeight);
    }
}

TEST_F(TextGeneratorTest, PreferredHeightCountsLinesTheRectangleTruncates) {
    EXPECT_FLOAT_EQ(generator.PreferredHeight("A\nB\nC", Settings(200, 25)), 60);
    // Generate reports the lines that were kept: one of 20 fits in 25, a second would need 40.
    EXPECT_FLOAT_EQ(generator.Generate("A\nB\nC", Settings(200, 25)).height, 20);
}

TEST_F(TextGeneratorTest, CharacterInfoFollowsTheSourceText) {
    TextGenerationSettings s = Settings(35);
    // In bytes: A at 0, <b> at 1 to 3, the wide character at 4 to 6, </b> at 7 to 10, the space at
    // 11, C at 12, the line feed at 13 and D at 14. A and the wide character fill 30 of 35, and C
    // no longer fits after the space.
    const std::string text = "A<b>中</b> C\nD";
    const TextGenerationResult r = generator.Generate(text, s);

    struct Expected {
        char32_t codepoint;
        std::uint32_t offset;
        int line;
        float x;
        float advance;
        // Index of the character's quad, whose vertices start at four times this value; -1 for a
        // character without ink.
        int quad;
    };
    const Expected expected[] = {
        {U'A', 0, 0, 0, 10, 0},  {U'中', 4, 0, 10, 20, 1},  {U' ', 11, 0, 30, 10, -1},
        {U'C', 12, 1, 0, 10, 2}, {U'\n', 13, 1, 10, 0, -1}, {U'D', 14, 2, 0, 10, 3},
    };
    // The two lists are read side by side, so a differing count has to stop the test here.
    ASSERT_EQ(r.characters.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.characters[i].codepoint, expected[i].codepoint);
        EXPECT_EQ(r.characters[i].sourceOffset, expected[i].offset);
        EXPECT_EQ(r.characters[i].line, expected[i].line);
        EXPECT_FLOAT_EQ(r.characters[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(r.characters[i].advance, expected[i].advance);
        EXPECT_EQ(r.characters[i].quad, expected[i].quad);
    }
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0].firstChar, 0);
    // The space at the wrap point stays on the line it ends. It counts as a character but not in
    // the width: 10 + 20 = 30.
    EXPECT_EQ(r.lines[0].charCount, 3);
    EXPECT_FLOAT_EQ(r.lines[0].width, 30);
    // Line top less ascender: 100 - 16 = 84, then 20 lower for each line.
    EXPECT_FLOAT_EQ(r.lines[0].baseline, 84);
    // C and the line feed, which belongs to the line it closes and has no advance.
    EXPECT_EQ(r.lines[1].charCount, 2);
    EXPECT_FLOAT_EQ(r.lines[1].baseline, 64);
    EXPECT_FLOAT_EQ(r.lines[2].baseline, 44);
    EXPECT_FLOAT_EQ(r.width, 30);
    EXPECT_FLOAT_EQ(r.height, 60);
}

TEST_F(TextGeneratorTest, ColoursComeFromTagsOrTheWidget) {
    TextGenerationSettings s = Settings();
    s.color = {0.5f, 0.5f, 0.5f, 1};
    // Tag colours replace the widget's colour, alpha included, instead of being multiplied with
    // it. B lies after the closing tag and gets the widget's grey again.
    const TextGenerationResult r = generator.Generate("<color=#FF000080>A</color>B<color=blue>C", s);
    ASSERT_EQ(r.vertices.size(), 12u);
    const Color red{1, 0, 0, 128 / 255.0f};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(r.vertices[v].color, red);
        // Vertices 4 to 7 are B and 8 to 11 are C; the four corners of a quad share one colour.
        EXPECT_EQ(r.vertices[4 + v].color, s.color);
        EXPECT_EQ(r.vertices[8 + v].color, (Color{0, 0, 1, 1}));
    }
}

TEST_F(TextGeneratorTest, QuadsSampleTheirGlyphsInTheAtlas) {
    // Three different glyphs: normal, bold and wide, so a quad that pointed at another's rectangle
    // would show up in the width check.
    const TextGenerationResult r = generator.Generate("A<b>A</b>中", Settings());
    ASSERT_EQ(r.vertices.size(), 12u);
    for (int q = 0; q < 3; ++q) {
        const UIVertex* v = &r.vertices[q * 4];
        EXPECT_EQ(v[0].uv0.y, v[1].uv0.y);
        EXPECT_EQ(v[1].uv0.x, v[2].uv0.x);
        EXPECT_EQ(v[2].uv0.y, v[3].uv0.y);
        EXPECT_EQ(v[3].uv0.x, v[0].uv0.x);
        EXPECT_LT(v[0].uv0.x, v[1].uv0.x);
        // Texture y grows down the page while position y grows upwards, so the top corners have
        // the smaller texture y.
        EXPECT_LT(v[0].uv0.y, v[3].uv0.y);
        // The texel in the middle of the quad's texture rectangle is inked.
        const Image& page = atlas.Page(v[0].page);
        // Averages two opposite corners and scales by the page size to get from the 0 to 1 range
        // to a pixel.
        const int x = static_cast<int>((v[0].uv0.x + v[2].uv0.x) * 0.5f * page.width);
        const int y = static_cast<int>((v[0].uv0.y + v[2].uv0.y) * 0.5f * page.height);
        EXPECT_EQ(page.Pixel(x, y)[3], 255);
        // Glyph pixels span exactly the quad: the fixed font draws 1 pixel per unit.
        EXPECT_FLOAT_EQ((v[1].uv0.x - v[0].uv0.x) * page.width, v[1].position.x - v[0].position.x);
    }
    // Bold is its own glyph in the atlas.
    EXPECT_NE(r.vertices[0].uv0, r.vertices[4].uv0);
    // The coordinates are current as long as these two agree; once the atlas moves on, the text
    // has to be generated again.
    EXPECT_EQ(r.uvGeneration, atlas.UvGeneration());
}

TEST_F(TextGeneratorTest, BestFitPicksTheLargestSizeThatFits) {
    TextGenerationSettings s = Settings(100, 20);
    s.bestFit = true;
    s.bestFitMinSize = 10;
    s.bestFitMaxSize = 40;
    // 10 Latin letters are 5 × size wide: size 20 fits one line of 100; size 21 wraps to two lines.
    TextGenerationResult r = generator.Generate("ABCDEFGHIJ", s);
    // An exact fit counts: 10 letters of 10 fill the width of 100, and one line of 20 fills the
    // height.
    EXPECT_EQ(r.fontSize, 20);
    EXPECT_EQ(r.lines.size(), 1u);
    EXPECT_FLOAT_EQ(r.width, 100);

    // Tag sizes scale with the fitted size: at 20 of a base 40, <size=40> lays out at 20.
    s.fontSize = 40;
    // The ratio of fitted to base size is 20 / 40, so the tagged 40 becomes 20 and the line is 100
    // wide again.
    r = generator.Generate("<size=40>ABCDEFGHIJ</size>", s);
    EXPECT_EQ(r.fontSize, 20);
    EXPECT_FLOAT_EQ(r.width, 100);

    // When nothing fits, the smallest size is used.
    s.rect = {0, 0, 10, 5};
    // A single line at the minimum size of 10 is already higher than the rectangle's 5.
    EXPECT_EQ(generator.Generate("ABCDEFGHIJ", s).fontSize, 10);
    // Preferred sizes ignore best fit.
    EXPECT_FLOAT_EQ(generator.PreferredWidth("ABCDEFGHIJ", s), 200);
}

TEST_F(TextGeneratorTest, PixelsPerUnitRasterisesSharperWithoutMovingTheLayout) {
    TextGenerationSettings s = Settings();
    // The glyph is drawn at 20 * 2 = 40 pixels, while positions stay in layout units at size 20.
    s.pixelsPerUnit = 2;
    const TextGenerationResult r = generator.Generate("AB", s);
    ASSERT_EQ(r.vertices.size(), 8u);
    // Vertex 4 starts the second quad, so B still begins at 10, as it does at one pixel per unit.
    EXPECT_FLOAT_EQ(r.vertices[4].position.x, 10);
    EXPECT_FLOAT_EQ(r.vertices[5].position.x, 20);
    EXPECT_FLOAT_EQ(r.vertices[6].position.y, 80);
    // The glyph is 20 px wide on its page for 10 units on screen.
    const Image& page = atlas.Page(r.vertices[0].page);
    EXPECT_FLOAT_EQ((r.vertices[1].uv0.x - r.vertices[0].uv0.x) * page.width, 20);
}

TEST_F(TextGeneratorTest, HugeSizesAreRasterisedAtTheCapAndScaled) {
    // Large enough that a glyph 500 wide and 1000 high is neither wrapped nor truncated.
    TextGenerationSettings s = Settings(5000, 5000);
    s.fontSize = 1000;
    const TextGenerationResult r = generator.Generate("A", s);
    ASSERT_EQ(r.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(r.vertices[1].position.x - r.vertices[0].position.x, 500);
    EXPECT_FLOAT_EQ(r.vertices[0].position.y - r.vertices[3].position.y, 1000);
    const Image& page = atlas.Page(r.vertices[0].page);
    // This font's letters are half as wide as their size, so on the page the width is half the
    // cap. The quad keeps its full 500 units and stretches the smaller image.
    EXPECT_FLOAT_EQ((r.vertices[1].uv0.x - r.vertices[0].uv0.x) * page.width, kMaxGlyphPixelSize / 2);
}

TEST_F(TextGeneratorTest, UvGenerationMovesWhenThePageGrows) {
    // A first page of 64 x 64 has 4096 pixels. 26 letters of 10 x 20 need 5200 before padding, so
    // the second text must make it grow.
    GlyphAtlas small({64, 1024, 1});
    TextGenerator gen(font, small);
    const TextGenerationResult first = gen.Generate("A", Settings());
    // Wide enough to keep the alphabet's 260 units on one line.
    const TextGenerationResult second = gen.Generate("ABCDEFGHIJKLMNOPQRSTUVWXYZ", Settings(1000));
    // The first result keeps the generation it was made with, which is how its owner can tell that
    // its coordinates are stale.
    EXPECT_NE(first.uvGeneration, small.UvGeneration());
    EXPECT_EQ(second.uvGeneration, small.UvGeneration());
    // Laid out again, the first text's quad samples the same texels as the second text's A.
    const TextGenerationResult again = gen.Generate("A", Settings());
    // The second text starts with A, so vertex 0 is the same corner of the same glyph in both
    // results.
    EXPECT_EQ(again.vertices[0].uv0, second.vertices[0].uv0);
}

// Every four corners become triangles 0 1 2 and 2 3 0, which share a diagonal and turn the same
// way. Each corner carries its index as x, so the expected list shows the order directly.
TEST(QuadsToTrianglesTest, SplitsEachQuadIntoTwoTriangles) {
    UIQuadStream quads(8);
    for (int i = 0; i < 8; ++i)
        quads[i].position = {static_cast<float>(i), 0, 0};
    const auto triangles = QuadsToTriangles(quads);
    const float expected[] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    ASSERT_EQ(triangles.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(triangles[i].position.x, expected[i]);
}

}  // namespace
}  // namespace engine::ui

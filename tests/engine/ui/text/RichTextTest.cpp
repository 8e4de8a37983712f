/*
 * Parses short marked-up strings and compares the resulting characters with expected text, styles
 * and source offsets. Recognised tags leave no characters and change the style of what follows;
 * near misses must come out as plain text. Parsing with rich text switched off serves as the
 * reference for that plain text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/text/RichText.h"

namespace engine::ui {
namespace {

// Drops styles and offsets, so two parses can be compared by their characters alone.
std::u32string Plain(const std::vector<StyledChar>& chars) {
    std::u32string out;
    for (const StyledChar& c : chars)
        out.push_back(c.codepoint);
    return out;
}

// Tags that are not exactly one of the known forms show as the characters they are made of.
TEST(RichTextTest, MalformedOrUnknownTagsAreShownAsText) {
    // Near misses: wrong case or stray spaces in a tag name, sizes that are not whole numbers or
    // are out of range, one of them too large for a 32-bit integer, bad colours, an unbalanced
    // quote, and closing tags with nothing open.
    const char* const cases[] = {
        "<x>a",
        "<B>a",
        "<b >a",
        "< b>a",
        "<size=abc>a",
        "<size=>a",
        "<size=0>a",
        "<size=10001>a",
        "<size=-5>a",
        "<size=1.5>a",
        "<color=#12345>a",
        "<color=#GGGGGG>a",
        "<color=nope>a",
        "<color=>a",
        "</b>a",
        "</size>a",
        "</color>a",
        "a<b",
        "a>b",
        "<",
        "<color=\"red>a",
        "<size=99999999999>a",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const auto chars = ParseRichText(text, true);
        EXPECT_EQ(Plain(chars), Plain(ParseRichText(text, false)));
        // These inputs are all ASCII, so one byte is one character and a swallowed tag would show
        // as a shorter result.
        EXPECT_EQ(chars.size(), std::string_view(text).size());
        for (const StyledChar& c : chars) {
            EXPECT_FALSE(c.bold);
            // 0 stands for no size tag in force, just as an empty colour stands for no colour tag.
            EXPECT_EQ(c.size, 0);
            EXPECT_FALSE(c.color.has_value());
        }
    }
}

// The expected part of a StyledChar; offsets have their own test.
struct Styled {
    char32_t codepoint;
    bool bold;
    bool italic;
    int size;
    std::optional<Color> color;
};

struct TagCase {
    const char* text;
    std::vector<Styled> expected;
};

TEST(RichTextTest, TagsNestAndEachKindClosesItsOwnInnermostTag) {
    const Color red{1, 0, 0, 1};
    const Color blue{0, 0, 1, 1};
    // Each kind keeps its own nesting: in <b><i>x</b>y</i>z the </b> ends bold while italic runs
    // on over y. A closing tag goes back one level, so b returns to size 30 after the inner 40.
    // Unclosed tags last to the end of the text, and a closing tag of a kind that is not open
    // appears as characters in the current style.
    const TagCase cases[] = {
        {"<b>x</b>y", {{U'x', true, false, 0, {}}, {U'y', false, false, 0, {}}}},
        {"<i>x", {{U'x', false, true, 0, {}}}},
        {"<size=30><size=40>a</size>b</size>c",
         {{U'a', false, false, 40, {}}, {U'b', false, false, 30, {}}, {U'c', false, false, 0, {}}}},
        {"<b><i>x</b>y</i>z",
         {{U'x', true, true, 0, {}}, {U'y', false, true, 0, {}}, {U'z', false, false, 0, {}}}},
        {"<b><b>x</b>y</b>z",
         {{U'x', true, false, 0, {}}, {U'y', true, false, 0, {}}, {U'z', false, false, 0, {}}}},
        {"<color=red><color=#0000FF>a</color>b</color>c",
         {{U'a', false, false, 0, blue}, {U'b', false, false, 0, red}, {U'c', false, false, 0, {}}}},
        {"<color=RED>a<color=\"blue\">b", {{U'a', false, false, 0, red}, {U'b', false, false, 0, blue}}},
        {"<color=#ff000080>a", {{U'a', false, false, 0, Color{1, 0, 0, 128 / 255.0f}}}},
        {"<<b>x", {{U'<', false, false, 0, {}}, {U'x', true, false, 0, {}}}},
        {"<b>x</i>",
         {{U'x', true, false, 0, {}},
          {U'<', true, false, 0, {}},
          {U'/', true, false, 0, {}},
          {U'i', true, false, 0, {}},
          {U'>', true, false, 0, {}}}},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto chars = ParseRichText(c.text, true);
        // Stops here on a mismatch, because the loop indexes both lists by the same position.
        ASSERT_EQ(chars.size(), c.expected.size());
        for (std::size_t i = 0; i < chars.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(chars[i].codepoint, c.expected[i].codepoint);
            EXPECT_EQ(chars[i].bold, c.expected[i].bold);
            EXPECT_EQ(chars[i].italic, c.expected[i].italic);
            EXPECT_EQ(chars[i].size, c.expected[i].size);
            EXPECT_EQ(chars[i].color, c.expected[i].color);
        }
    }
}

TEST(RichTextTest, OffsetsPointIntoTheUtf8Source) {
    const auto chars = ParseRichText("中<b>文</b>x", true);
    ASSERT_EQ(chars.size(), 3u);
    // Offsets count bytes, tags included: the first character takes bytes 0 to 2, <b> 3 to 5, the
    // second character 6 to 8 and </b> 9 to 12, which puts x at 13.
    EXPECT_EQ(chars[0].sourceOffset, 0u);
    EXPECT_EQ(chars[1].codepoint, U'文');
    EXPECT_EQ(chars[1].sourceOffset, 6u);
    EXPECT_EQ(chars[2].sourceOffset, 13u);
}

TEST(RichTextTest, RichTextOffShowsTagsAsTyped) {
    const auto chars = ParseRichText("<b>x</b>", false);
    EXPECT_EQ(Plain(chars), U"<b>x</b>");
    for (const StyledChar& c : chars)
        EXPECT_FALSE(c.bold);
}

TEST(RichTextTest, InvalidUtf8BecomesReplacementCharacters) {
    // A cut-off sequence is one replacement; a byte that cannot start one is one each.
    const auto chars = ParseRichText("a\xFF\xE4\xB8z\xC0\xAF<b>x", true);
    // FF is one replacement, the cut-off pair E4 B8 one more, and C0 and AF one each. The tag
    // behind them is still recognised.
    EXPECT_EQ(Plain(chars), U"a\uFFFD\uFFFDz\uFFFD\uFFFDx");
    EXPECT_EQ(chars[2].sourceOffset, 2u);
    // z follows the two bytes of the cut-off sequence, so its offset is 4 although it is character
    // 3.
    EXPECT_EQ(chars[3].sourceOffset, 4u);
    EXPECT_TRUE(chars[6].bold);
}

TEST(RichTextTest, ManyOpenBracketsWithoutCloseStayPlain) {
    // Each bracket could start a tag. A parser that searched from each one to the end of the text
    // would need about five billion steps here.
    const std::string text(100000, '<');
    EXPECT_EQ(ParseRichText(text, true).size(), text.size());
}

TEST(RichTextTest, ColorValues) {
    EXPECT_EQ(ParseColorValue("#336699"), (Color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}));
    EXPECT_EQ(ParseColorValue("orange"), (Color{1, 0xA5 / 255.0f, 0, 1}));
    EXPECT_EQ(ParseColorValue("Grey"), ParseColorValue("gray"));
    // Seven digits match neither the six-digit form nor the eight-digit form with alpha.
    EXPECT_FALSE(ParseColorValue("#3366990"));
    EXPECT_FALSE(ParseColorValue("336699"));
    EXPECT_FALSE(ParseColorValue(""));
}

}  // namespace
}  // namespace engine::ui

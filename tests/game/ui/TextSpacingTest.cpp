/*
 * Checks a mesh modifier that lays text out again with narrow spaces, letter and line spacing,
 * justified wrapping and a slant, and a helper that copies the resulting height to another
 * rectangle. A test builds a label with a fixed-advance font, adds the modifier, steps the runner
 * and compares the top left corner of each visible glyph with worked positions. The table of cases
 * covers the layout rules, and the single tests cover changes over time: emptied text, a narrower
 * rectangle, disabling and a shorter text. Mesh and height are valid only after a step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/FixedAdvanceFont.h"
#include "game/ui/TextSpacing.h"
#include "game/ui/TextSpacingHeightMatcher.h"
#include "tests/game/ui/UiCanvas.h"

using namespace engine;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIVertex;

namespace {

// The fixed-advance font at size 20: Latin glyphs are 10 wide, CJK ones 20, every line 20 high,
// the first line's glyphs spanning local y 0 to -20 in a rectangle whose pivot is its top-left.
// A space in the rewritten layout is 20 / 4 = 5 wide.
class TextSpacingTest : public ::testing::Test {
protected:
    // Overflow keeps the widget from wrapping by itself, so a line break in the results comes
    // either from a line feed in the text or from TextSpacing. The top left pivot makes expected
    // positions start at 0 and run down to negative y.
    Text* MakeText(const std::string& content, float width, TextAnchor alignment = TextAnchor::UpperLeft) {
        auto* go = GameObject::Create<RectTransform>("label", canvas);
        auto* rect = static_cast<RectTransform*>(&go->GetTransform());
        rect->SetPivot({0, 1});
        rect->SetSizeDelta({width, 200});
        auto* text = go->AddComponent<Text>();
        text->SetFont(font);
        text->SetFontSize(20);
        text->SetHorizontalOverflow(engine::ui::HorizontalOverflow::Overflow);
        text->SetAlignment(alignment);
        text->SetText(content);
        return text;
    }
    // Reads the first of each four vertices, the top left corner. Spaces leave no entry: "ab cd"
    // gives four. The k + 3 test also makes an empty mesh return an empty list.
    static std::vector<Vec2> TopLefts(const Text& text) {
        std::vector<Vec2> out;
        const auto& v = text.Mesh().Vertices();
        for (std::size_t k = 0; k + 3 < v.size(); k += 4)
            out.push_back({v[k].position.x, v[k].position.y});
        return out;
    }
    static void ExpectTopLefts(const Text& text, const std::vector<Vec2>& expected) {
        const std::vector<Vec2> actual = TopLefts(text);
        // Stops before the loop could read past the shorter list. It leaves only this helper, so
        // the calling test carries on.
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_NEAR(actual[k].x, expected[k].x, 1e-3) << "glyph " << k;
            EXPECT_NEAR(actual[k].y, expected[k].y, 1e-3) << "glyph " << k;
        }
    }

    HeadlessRunner runner;
    // Kept by the fixture so that a test can set kerning on the font its labels use.
    std::shared_ptr<engine::ui::FixedAdvanceFont> font = std::make_shared<engine::ui::FixedAdvanceFont>();
    GameObject* canvas = uitest::MakeTestCanvas();
};

struct LayoutCase {
    const char* name;
    const char* text;
    float width;
    // At 0.05 a Latin glyph gets a cell 15 wide instead of 10 and sits in its middle, so the first
    // two start at 2.5 and 17.5. The space widens by 5 as well, from 5 to 10.
    float characterSpacing;
    float lineSpacing;
    // Slant in degrees. A lower line moves right by its drop times the tangent, so 45 degrees and
    // a drop of 30 give 30.
    float angle;
    // Only the vertical part shows in the results: centring one line of 20 in the height of 200
    // starts it at -90, while x still starts at 0.
    TextAnchor alignment;
    // One entry for each visible glyph, in text order.
    std::vector<Vec2> topLefts;
    float height;
};

class TextSpacingLayoutTest : public TextSpacingTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TextSpacingLayoutTest, PlacesEveryGlyph) {
    const LayoutCase& c = GetParam();
    Text* text = MakeText(c.text, c.width, c.alignment);
    auto* spacing = text->GetGameObject().AddComponent<TextSpacing>();
    spacing->characterSpacing = c.characterSpacing;
    spacing->lineSpacing = c.lineSpacing;
    spacing->angle = c.angle;
    // The three values above are plain fields, and writing them tells the label nothing, so the
    // test asks for a new mesh itself.
    text->SetVerticesDirty();
    runner.Step();

    ExpectTopLefts(*text, c.topLefts);
    EXPECT_NEAR(spacing->PrefferedHeight(), c.height, 1e-3);
    // Glyph shapes and everything but the position come from the widget unchanged.
    const auto& own = text->Generation().vertices;
    const auto& moved = text->Mesh().Vertices();
    ASSERT_EQ(own.size(), moved.size());
    for (std::size_t i = 0; i < own.size(); ++i) {
        // Index of the glyph's first vertex: for i = 6 it is 4. Comparing distances from that
        // corner lets the glyph move but not stretch or lean, so a slant has to shift glyphs
        // whole.
        const std::size_t first = i - i % 4;
        EXPECT_NEAR(moved[i].position.x - moved[first].position.x, own[i].position.x - own[first].position.x,
                    1e-3);
        EXPECT_NEAR(moved[i].position.y - moved[first].position.y, own[i].position.y - own[first].position.y,
                    1e-3);
        EXPECT_EQ(moved[i].uv0, own[i].uv0);
        EXPECT_EQ(moved[i].color, own[i].color);
    }
}

constexpr float kSlope45 = 1;  // tan 45 degrees

// Wrapped lines are stretched to the full width through their spaces. In 50 units "ab cd" needs
// 45, so its space grows from 5 to 10 and "cd" starts at 30; the last line is not stretched. The
// full stop case works alike: the opening space and two characters take 45, the stop no longer
// fits and takes the character before it along. The one left behind is pushed to 50 - 20 = 30 by
// its opening space. Tabs and markup switch the layout off, so the widget's own 10 wide space
// returns.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextSpacingLayoutTest,
    ::testing::Values(
        LayoutCase{"WordsSeparatedByTheNarrowSpace",
                   "ab cd",
                   400,
                   0,
                   1,
                   0,
                   TextAnchor::UpperLeft,
                   {{0, 0}, {10, 0}, {25, 0}, {35, 0}},
                   20},
        LayoutCase{"CentredTextStillStartsAtZero",
                   "ab cd",
                   400,
                   0,
                   1,
                   0,
                   TextAnchor::MiddleCenter,
                   {{0, -90}, {10, -90}, {25, -90}, {35, -90}},
                   20},
        LayoutCase{
            "TwoSpacesGiveTwoSpaces", "a  b", 400, 0, 1, 0, TextAnchor::UpperLeft, {{0, 0}, {20, 0}}, 20},
        LayoutCase{"LineFeedKeepsTheWidgetsLines",
                   "ab\ncd",
                   400,
                   0,
                   1,
                   0,
                   TextAnchor::UpperLeft,
                   {{0, 0}, {10, 0}, {0, -20}, {10, -20}},
                   40},
        LayoutCase{"LetterSpacingCentresEachGlyphInItsCell",
                   "ab cd",
                   400,
                   0.05f,
                   1,
                   0,
                   TextAnchor::UpperLeft,
                   {{2.5f, 0}, {17.5f, 0}, {42.5f, 0}, {57.5f, 0}},
                   20},
        LayoutCase{"WrappedLineIsJustified",
                   "ab cd ef",
                   50,
                   0,
                   1,
                   0,
                   TextAnchor::UpperLeft,
                   {{0, 0}, {10, 0}, {30, 0}, {40, 0}, {0, -20}, {10, -20}},
                   40},
        LayoutCase{"LineSpacingAndSlantMoveWrappedLines",
                   "ab cd ef",
                   50,
                   0,
                   1.5f,
                   45,
                   TextAnchor::UpperLeft,
                   {{0, 0}, {10, 0}, {30, 0}, {40, 0}, {30 * kSlope45, -30}, {30 * kSlope45 + 10, -30}},
                   50},
        LayoutCase{"SlantAfterALineFeedUsesTheWidgetsLineSpacing",
                   "a\nb",
                   400,
                   0,
                   1,
                   45,
                   TextAnchor::UpperLeft,
                   {{0, 0}, {(20 + (1 / 0.75f - 1) * 20) * kSlope45, -20}},
                   40},
        LayoutCase{"TooWideFirstWordGoesToTheSecondLine",
                   "abc",
                   25,
                   0,
                   1,
                   0,
                   TextAnchor::UpperLeft,
                   {{0, -20}, {10, -20}, {20, -20}},
                   20},
        LayoutCase{"NonLatinLineOpensWithASpace",
                   "\u4e2d\u6587",
                   400,
                   0,
                   1,
                   0,
                   TextAnchor::UpperLeft,
                   {{5, 0}, {25, 0}},
                   20},
        LayoutCase{"LatinWordThenNonLatinGetOneSpace",
                   "ab\u4e2d",
                   400,
                   0,
                   1,
                   0,
                   TextAnchor::UpperLeft,
                   {{0, 0}, {10, 0}, {25, 0}},
                   20},
        LayoutCase{"FullStopWrapsWithTheCharacterBeforeIt",
                   "\u4e2d\u6587\u3002",
                   50,
                   0,
                   1,
                   0,
                   TextAnchor::UpperLeft,
                   {{30, 0}, {0, -20}, {20, -20}},
                   40},
        LayoutCase{"CornerBracketWrapsWithTheCharacterAfterIt",
                   "abcd\u300c\u4e2d",
                   60,
                   0,
                   1,
                   0,
                   TextAnchor::UpperLeft,
                   {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {0, -20}, {20, -20}},
                   40},
        LayoutCase{"OpeningBracketBeforeASpaceStaysAlone",
                   "\u300c a",
                   400,
                   0,
                   1,
                   0,
                   TextAnchor::UpperLeft,
                   {{5, 0}, {30, 0}},
                   20},
        LayoutCase{"MarkupLeavesTheWidgetsLayout",
                   "<b>ab</b> cd",
                   400,
                   0,
                   1,
                   0,
                   TextAnchor::UpperLeft,
                   {{0, 0}, {10, 0}, {30, 0}, {40, 0}},
                   20},
        LayoutCase{
            "TabLeavesTheWidgetsLayout", "a\tb", 400, 0, 1, 0, TextAnchor::UpperLeft, {{0, 0}, {20, 0}}, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextSpacingTest, EmptyTextNeedsNoHeight) {
    Text* text = MakeText("ab\ncd", 400);
    auto* spacing = text->GetGameObject().AddComponent<TextSpacing>();
    runner.Step();
    EXPECT_FLOAT_EQ(spacing->PrefferedHeight(), 40);
    text->SetText("");
    runner.Step();
    // The 40 of the earlier text must not linger when there are no glyphs left to lay out.
    EXPECT_FLOAT_EQ(spacing->PrefferedHeight(), 0);
}

TEST_F(TextSpacingTest, NaturalGapsStayButALineDropsItsLeadingGap) {
    // A quarter of the font size, so -5 at size 20. The second character then starts at 5 + 20 - 5
    // = 20 instead of 25.
    font->SetKerning(U'\u4e2d', U'\u6587', -0.25f);
    Text* text = MakeText("\u4e2d\u6587", 400);
    text->GetGameObject().AddComponent<TextSpacing>();
    runner.Step();
    ExpectTopLefts(*text, {{5, 0}, {20, 0}});

    // Too narrow for both: the kerned glyph starts the next line at 0, not 5 units left of it.
    static_cast<RectTransform*>(&text->GetTransform())->SetSizeDelta({30, 200});
    runner.Step();
    // The pair needs 5 + 20 + 15 = 40 and has 30, so the second character wraps. The first line is
    // justified, which widens its opening space from 5 to 10.
    ExpectTopLefts(*text, {{10, 0}, {0, -20}});
}

TEST_F(TextSpacingTest, LetterSpacingFollowsTheVerticalWorldScale) {
    Text* text = MakeText("ab", 400);
    text->GetTransform().SetLocalScale({1, 2, 1});
    auto* spacing = text->GetGameObject().AddComponent<TextSpacing>();
    spacing->characterSpacing = 0.05f;
    runner.Step();
    // The vertical scale of 2 doubles the added spacing from 5 to 10, so cells are 20 wide with
    // the glyph 5 in. The horizontal scale is 1, which shows that it is not the one used.
    ExpectTopLefts(*text, {{5, 0}, {25, 0}});
}

TEST_F(TextSpacingTest, DisablingRestoresTheWidgetsLayout) {
    Text* text = MakeText("ab cd", 400);
    auto* spacing = text->GetGameObject().AddComponent<TextSpacing>();
    runner.Step();
    ExpectTopLefts(*text, {{0, 0}, {10, 0}, {25, 0}, {35, 0}});
    spacing->SetEnabled(false);
    runner.Step();
    // The widget's own space is 10 wide, not 5, so "cd" moves back from 25 to 30.
    ExpectTopLefts(*text, {{0, 0}, {10, 0}, {30, 0}, {40, 0}});
}

TEST_F(TextSpacingTest, HeightMatcherFollowsTheLaidOutHeightAndKeepsTheWidth) {
    Text* text = MakeText("ab cd ef", 50);
    auto* spacing = text->GetGameObject().AddComponent<TextSpacing>();
    auto* box = GameObject::Create<RectTransform>("box", canvas);
    auto* boxRect = static_cast<RectTransform*>(&box->GetTransform());
    boxRect->SetSizeDelta({70, 5});
    auto* matcher = box->AddComponent<TextSpacingHeightMatcher>();
    matcher->textSpacing = spacing;
    matcher->heightOffset = 10;
    // The height is known only once the text has been laid out. A second frame lets the matcher
    // read it whichever of the two components runs first.
    runner.Steps(2);
    // Two wrapped lines give 40, plus the offset of 10.
    EXPECT_FLOAT_EQ(boxRect->Size().y, 50);
    EXPECT_FLOAT_EQ(boxRect->Size().x, 70);

    text->SetText("ab");
    runner.Steps(2);
    // One line of 20 plus 10: the box has to shrink again, not only grow.
    EXPECT_FLOAT_EQ(boxRect->Size().y, 30);
}

}  // namespace

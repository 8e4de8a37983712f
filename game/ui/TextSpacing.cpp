/*
 * Rewrites a text widget's finished glyph quads in place. ModifyMesh decodes the string, checks
 * that there is one quad per non-blank character, derives the measures and hands over to Layout.
 * Layout walks the characters, gathers them into words and the words into lines, and writes each
 * line's vertices back as soon as it is complete. AutoSpacing serves as both word and line, so
 * widths add up and positions pass down through the same calls.
 */
#include "game/ui/TextSpacing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Utf8.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::Vec3;
using engine::ui::UIVertex;
using engine::ui::VertexHelper;

namespace {

// Glyph quads are 4 vertices: top-left, top-right, bottom-right, bottom-left.
float LeftOf(const std::vector<UIVertex>& quads, int k) {
    return quads[static_cast<std::size_t>(k) * 4].position.x;
}
float RightOf(const std::vector<UIVertex>& quads, int k) {
    return quads[static_cast<std::size_t>(k) * 4 + 2].position.x;
}

// Blanks have no quad; the count in ModifyMesh and the quad index in Layout::Run both rest on this
// test.
bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\n';
}

template <std::size_t N>
bool IsIn(const std::array<char32_t, N>& set, char32_t c) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

std::u32string Decode(const std::string& text) {
    std::u32string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = 0;
        // An undecodable sequence still yields one character, which counts as a glyph. The loop
        // relies on DecodeUtf8 moving pos forward in that case too.
        out.push_back(engine::DecodeUtf8(text, pos, c) ? c : U'\uFFFD');
    }
    return out;
}

// From the top of the highest glyph to the bottom of the lowest.
float GlyphHeight(const VertexHelper& mesh) {
    const auto& v = mesh.Vertices();
    if (v.size() < 4)
        return 0;
    float top = v[0].position.y, bottom = v[0].position.y;
    for (std::size_t k = 0; k + 3 < v.size(); k += 4) {
        // Two opposite corners are enough to find a quad's top and bottom.
        for (std::size_t corner : {k, k + 2}) {
            top = std::max(top, v[corner].position.y);
            bottom = std::min(bottom, v[corner].position.y);
        }
    }
    return top - bottom;
}

using ElementList = std::vector<std::unique_ptr<TextSpacing::ITypographicElement>>;

// One rewrite: walks the text, gathering glyphs into words and words into lines, and places each
// line as it is finished.
class Layout {
public:
    // wrapSpacing and paragraphOffset are added on top of the font size; slope is the sideways
    // shift per unit of descent.
    struct Metrics {
        float spacing = 0, spaceWidth = 0, wrapSpacing = 0, paragraphOffset = 0, slope = 0;
        float fontSize = 0, lineWidth = 0;
    };

    Layout(const Metrics& m, const std::vector<UIVertex>& quads, VertexHelper& mesh)
        : m_(m), quads_(quads), mesh_(mesh) {}

    void Run(const std::u32string& s) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char32_t c = s[i];
            if (IsBlank(c)) {
                // Submitted even when no glyphs are pending: in "a  b" the second blank adds an
                // empty word with its own space, so the double gap survives. This has to come
                // before nonAlpha_ is reset, because SubmitWord reads it to decide on the space.
                SubmitWord();
                if (c == U'\n')
                    SubmitLine(false);
                nonAlpha_ = false;
                afterBlank_ = true;
                ++blanks_;
                continue;
            }
            // Quad index: the position in the text less the blanks so far. In "a b" the b is
            // character 2 with one blank before it, so quad 1.
            const int k = static_cast<int>(i) - blanks_;
            // The gap the widget left between two neighbouring glyphs. After a blank it would
            // contain the blank's width, so it counts as 0.
            float offsetDelta = (!afterBlank_ && k > 0) ? LeftOf(quads_, k) - RightOf(quads_, k - 1) : 0;
            // Everything from code point 128 up becomes a word of its own. On the change from
            // Latin text the pending word is closed first and a space replaces the original gap;
            // between two such characters no space is added.
            if (c >= 128) {
                if (!nonAlpha_) {
                    if (!chars_.empty())
                        SubmitWord();
                    AddSpace();
                    offsetDelta = 0;
                }
                nonAlpha_ = true;
                AddCharacter(k, offsetDelta);
                // Only a glyph can be pulled along: a blank has no quad to move.
                if (i + 1 < s.size() && !IsBlank(s[i + 1]) &&
                    (IsIn(TextSpacing::ZhPunctuation, s[i + 1]) ||
                     IsIn(TextSpacing::ZhLeftPunctuations, c))) {
                    AddCharacter(k + 1, LeftOf(quads_, k + 1) - RightOf(quads_, k));
                    // The neighbour was placed in the same word, so the loop must not visit it
                    // again.
                    ++i;
                }
                SubmitWord();
            } else {
                // Makes SubmitWord put a space before the word that this character belongs to.
                nonAlpha_ = false;
                AddCharacter(k, offsetDelta);
            }
            afterBlank_ = false;
        }
        // The last word and line have no blank behind them to close them.
        SubmitWord();
        SubmitLine(false);
    }

private:
    void AddCharacter(int k, float offsetDelta) {
        chars_.push_back(std::make_unique<TextSpacing::Character>(quads_, k, offsetDelta, m_.spacing));
    }

    void AddSpace() {
        words_.push_back(std::make_unique<TextSpacing::Space>(m_.spaceWidth));
        lineWidth_ += m_.spaceWidth;
    }

    void SubmitWord() {
        auto word = std::make_unique<TextSpacing::AutoSpacing>(std::move(chars_));
        // Leaves the moved-from list in a known empty state for the next word.
        chars_.clear();
        // With a limit of 100, 80 used, a space of 5 and a word of 20, the sum of 105 wraps. The
        // space is counted here even when none will be added.
        if (m_.lineWidth < lineWidth_ + m_.spaceWidth + word->Width()) {
            SubmitLine(true);
            // Raised after the finished line was placed, so the extra drop starts with the next
            // line.
            ++wrapCount_;
        }
        // After a wrap words_ is empty, so the word that opens the new line gets no space before
        // it.
        if (!nonAlpha_ && !words_.empty())
            AddSpace();
        lineWidth_ += word->Width();
        words_.push_back(std::move(word));
    }

    // Only wrapped lines are stretched to the full width; one ended by a line break or the end of
    // the text keeps its natural width.
    void SubmitLine(bool justified) {
        TextSpacing::AutoSpacing line(std::move(words_));
        words_.clear();
        if (justified)
            line.SetWidth(m_.lineWidth);
        line.RemoveLeadingGap();
        const float wraps = static_cast<float>(wrapCount_);
        const float lines = static_cast<float>(lineIndex_);
        // The shift follows the whole descent: every line counts a font size, wrapped ones add
        // wrapSpacing and the others paragraphOffset.
        const float x =
            m_.slope * (m_.wrapSpacing * wraps + m_.fontSize * lines + m_.paragraphOffset * (lines - wraps));
        // Glyphs keep the y the widget gave them, so only the wraps added here push them down:
        // font size 20 and wrapSpacing 10 give -30 after one wrap.
        const float y = -(m_.wrapSpacing * wraps + m_.fontSize * wraps);
        line.UpdatePosition({x, y, 0}, mesh_);
        lineWidth_ = 0;
        ++lineIndex_;
    }

    const Metrics& m_;
    const std::vector<UIVertex>& quads_;
    VertexHelper& mesh_;
    ElementList chars_;
    ElementList words_;
    // Natural width gathered for the open line, as opposed to the limit in m_.lineWidth.
    float lineWidth_ = 0;
    int lineIndex_ = 0;
    int wrapCount_ = 0;
    bool nonAlpha_ = false;
    bool afterBlank_ = false;
    int blanks_ = 0;
};

}  // namespace

// Half the spacing goes on either side of the glyph. A glyph 10 wide with gap 1 and spacing 4
// takes 15 and is drawn 3 in from the left.
TextSpacing::Character::Character(const std::vector<UIVertex>& quads, int index, float offsetDelta,
                                  float spacing)
    : index(index), offsetDelta(offsetDelta), offset(spacing * 0.5f + offsetDelta) {
    const std::size_t first = static_cast<std::size_t>(index) * 4;
    const float left = quads[first].position.x;
    for (std::size_t c = 0; c < 4; ++c) {
        vertices[c] = quads[first + c];
        vertices[c].position.x -= left;
    }
    width_ = vertices[1].position.x - vertices[0].position.x + offsetDelta + spacing;
}

void TextSpacing::Character::UpdatePosition(Vec3 position, VertexHelper& mesh) {
    for (int c = 0; c < 4; ++c) {
        UIVertex v = vertices[static_cast<std::size_t>(c)];
        v.position.x += position.x + offset;
        v.position.y += position.y;
        v.position.z += position.z;
        // Goes back to the quad's own slot, so the mesh keeps its vertex count and order.
        mesh.SetVertex(index * 4 + c, v);
    }
}

// Meant for one call per glyph: offsetDelta keeps its value, so a second call would take the gap
// off again.
float TextSpacing::Character::RemoveLeadingGap() {
    offset -= offsetDelta;
    width_ -= offsetDelta;
    return offsetDelta;
}

TextSpacing::AutoSpacing::AutoSpacing(ElementList list) : elements(std::move(list)) {
    for (const auto& e : elements)
        width_ += e->Width();
}

void TextSpacing::AutoSpacing::UpdatePosition(Vec3 position, VertexHelper& mesh) {
    float natural = 0;
    for (const auto& e : elements)
        natural += e->Width();
    // One element has no gap to spread into.
    const float gap = elements.size() > 1 ? (width_ - natural) / static_cast<float>(elements.size() - 1) : 0;
    for (const auto& e : elements) {
        e->UpdatePosition(position, mesh);
        position.x += e->Width() + gap;
    }
}

float TextSpacing::AutoSpacing::RemoveLeadingGap() {
    if (elements.empty())
        return 0;
    // Passes down from the line to its first word and on to that word's first glyph, each level
    // narrowing by the same amount.
    const float removed = elements.front()->RemoveLeadingGap();
    width_ -= removed;
    return removed;
}

void TextSpacing::ModifyMesh(VertexHelper& mesh) {
    auto* text = GetGameObject().GetComponent<engine::ui::Text>();
    if (!text)
        return;
    const std::u32string s = Decode(text->GetText());
    if (s.empty()) {
        prefferedHeight_ = 0;
        return;
    }
    const auto glyphs =
        static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char32_t c) { return !IsBlank(c); }));
    // A copy, because Layout still measures later glyphs after earlier lines have been overwritten
    // in the mesh.
    const std::vector<UIVertex> quads = mesh.Vertices();
    if (quads.size() % 4 != 0 || quads.size() / 4 != glyphs) {
        prefferedHeight_ = GlyphHeight(mesh);
        return;
    }

    Layout::Metrics m;
    const int fontSize = text->FontSize();
    m.fontSize = static_cast<float>(fontSize);
    m.spacing = GetTransform().LossyScale().y * characterSpacing * 100;
    // Whole-number division: a font size of 30 adds 7 to the letter spacing.
    m.spaceWidth = m.spacing + static_cast<float>(fontSize / 4);
    // Only the excess over a single line: lineSpacing 1.5 at font size 20 gives 10, and 1 gives 0.
    m.wrapSpacing = (lineSpacing - 1) * m.fontSize;
    m.paragraphOffset = (text->LineSpacing() / 0.75f - 1) * m.fontSize;
    // Converts degrees to radians; an angle of 0 leaves the lines unshifted.
    m.slope = std::tan(angle * 0.017453292f);
    if (auto* rect = text->GetRectTransform())
        m.lineWidth = rect->GetRect().width;

    Layout(m, quads, mesh).Run(s);
    // Measured after the rewrite, so the drop from added wraps is included.
    prefferedHeight_ = GlyphHeight(mesh);
}

// ModifyMesh works on a mesh the widget has just built, so switching this component on or off has
// to request a new one.
void TextSpacing::MarkTextDirty() {
    if (auto* text = GetGameObject().GetComponent<engine::ui::Text>())
        text->SetVerticesDirty();
}

void TextSpacing::OnEnable() {
    MarkTextDirty();
}

void TextSpacing::OnDisable() {
    MarkTextDirty();
}

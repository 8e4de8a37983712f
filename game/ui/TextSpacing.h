#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIVertex.h"

// Re-lays out a plain text widget's glyphs after the widget built them: letter spacing, words
// wrapped to the widget's width with full justification, every non-Latin character a word of its
// own (closing punctuation kept with the character before it, opening punctuation with the one
// after), extra spacing between wrapped lines and a slant. Lines start at the widget's local x = 0.
// Leaves the glyphs as the widget made them when their count does not follow the raw text (markup,
// tabs, truncated lines).
class TextSpacing : public engine::Component, public engine::ui::IMeshModifier {
public:
    static constexpr std::array<char32_t, 11> ZhPunctuation = {U'\u3002', U'\uFF0C', U'\uFF1F', U'\uFF01',
                                                               U'\uFF1A', U'\uFF1B', U'\uFF09', U'\u300D',
                                                               U'\u3001', U'\u2019', U'\u201D'};
    static constexpr std::array<char32_t, 4> ZhLeftPunctuations = {U'\u2018', U'\u201C', U'\uFF08',
                                                                   U'\u300C'};

    class ITypographicElement {
    public:
        virtual ~ITypographicElement() = default;
        virtual float Width() const = 0;
        virtual void UpdatePosition(engine::Vec3 position, engine::ui::VertexHelper& mesh) = 0;
        // Drops the gap before the first glyph of a line; returns how much narrower it became.
        virtual float RemoveLeadingGap() { return 0; }
    };

    // One glyph quad: its corners relative to its left edge, written back at a line position.
    class Character final : public ITypographicElement {
    public:
        Character(const std::vector<engine::ui::UIVertex>& quads, int index, float offsetDelta,
                  float spacing);
        float Width() const override { return width_; }
        void UpdatePosition(engine::Vec3 position, engine::ui::VertexHelper& mesh) override;
        float RemoveLeadingGap() override;

        std::array<engine::ui::UIVertex, 4> vertices;
        int index = 0;
        float offsetDelta = 0;
        float offset = 0;

    private:
        float width_ = 0;
    };

    class Space final : public ITypographicElement {
    public:
        explicit Space(float width) : width_(width) {}
        float Width() const override { return width_; }
        void UpdatePosition(engine::Vec3, engine::ui::VertexHelper&) override {}

    private:
        float width_ = 0;
    };

    // A word or a line. A width set wider than its elements spreads the difference evenly between
    // them.
    class AutoSpacing final : public ITypographicElement {
    public:
        explicit AutoSpacing(std::vector<std::unique_ptr<ITypographicElement>> elements);
        float Width() const override { return width_; }
        void SetWidth(float width) { width_ = width; }
        void UpdatePosition(engine::Vec3 position, engine::ui::VertexHelper& mesh) override;
        float RemoveLeadingGap() override;

        std::vector<std::unique_ptr<ITypographicElement>> elements;

    private:
        float width_ = 0;
    };

    float characterSpacing = 0;
    float lineSpacing = 1;
    float angle = 0;

    // The height the laid-out glyphs need, as of the last rebuild.
    float PrefferedHeight() const { return prefferedHeight_; }
    void SetPrefferedHeight(float height) { prefferedHeight_ = height; }

    void ModifyMesh(engine::ui::VertexHelper& mesh) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void MarkTextDirty();

    float prefferedHeight_ = 0;
};

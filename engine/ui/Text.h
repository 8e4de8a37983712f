#pragma once

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/text/TextGenerator.h"

namespace engine::ui {

using FontPtr = std::shared_ptr<IFont>;

// A text widget: lays out (rich) text into one quad per visible glyph, 4 vertices each (top-left,
// top-right, bottom-right, bottom-left; none for spaces and line feeds), which mesh modifiers may
// rewrite before drawing. Glyphs come from the UI system's shared atlas, rasterised at the canvas's
// scale so they stay sharp. As a layout element it reports its preferred width (unwrapped) and
// height (wrapped to its current width). Without a font of its own it uses the UI system's default.
class Text : public Graphic, public ILayoutElement {
public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    const FontPtr& Font() const { return font_; }
    void SetFont(FontPtr font);
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    FontStyle GetFontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style);
    bool SupportRichText() const { return richText_; }
    void SetSupportRichText(bool value);
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    HorizontalOverflow GetHorizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalOverflow o);
    VerticalOverflow GetVerticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalOverflow o);
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s);
    float CharacterSpacing() const { return characterSpacing_; }
    void SetCharacterSpacing(float s);
    bool ResizeTextForBestFit() const { return bestFit_; }
    void SetBestFit(bool on, int minSize = 10, int maxSize = 40);

    // Layout element: preferred sizes at the font size, in the text's units.
    float MinWidth() const override { return 0; }
    float PreferredWidth() const override;
    float MinHeight() const override { return 0; }
    float PreferredHeight() const override;

    // The layout behind the current vertices (characters with pen positions, lines); current after
    // a rebuild.
    const TextGenerationResult& Generation() const { return generation_; }
    // The settings the text is laid out with now (its rectangle, size, alignment, scale).
    TextGenerationSettings GenerationSettings() const;

    TexturePtr PageTexture(int page) const override;
    void PrepareForDraw() override;

protected:
    void OnPopulateMesh(VertexHelper& mesh) override;

private:
    IFont& FontOrDefault() const;
    void Changed();

    std::string text_;
    FontPtr font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    bool richText_ = true;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalOverflow horizontalOverflow_ = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow_ = VerticalOverflow::Truncate;
    float lineSpacing_ = 1;
    float characterSpacing_ = 0;
    bool bestFit_ = false;
    int bestFitMin_ = 10, bestFitMax_ = 40;

    TextGenerationResult generation_;
    float generatedScale_ = 0;
    mutable bool preferredValid_[2] = {false, false};
    mutable float preferred_[2] = {0, 0};
    mutable float preferredForWidth_ = -1;
};

}  // namespace engine::ui

/*
 * Keeps the text settings, hands them to a TextGenerator and caches what comes back. A setter that
 * changes something ends in Changed, which drops the cached preferred sizes and marks vertices and
 * layout dirty. OnPopulateMesh then generates the glyph quads and keeps the result together with
 * the scale it was made for. PrepareForDraw compares that scale and the result's atlas generation
 * with the present ones and asks for new vertices when either differs. Measuring and drawing both
 * take their input from GenerationSettings.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

void Text::Changed() {
    preferredValid_[0] = preferredValid_[1] = false;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetText(std::string text) {
    // Setting the same text again, say once a frame, costs no rebuild.
    if (text == text_)
        return;
    text_ = std::move(text);
    Changed();
}

void Text::SetFont(FontPtr font) {
    font_ = std::move(font);
    Changed();
}

void Text::SetFontSize(int size) {
    size = std::clamp(size, 1, kMaxRichTextSize);
    if (size == fontSize_)
        return;
    fontSize_ = size;
    Changed();
}

void Text::SetFontStyle(FontStyle style) {
    fontStyle_ = style;
    Changed();
}

void Text::SetSupportRichText(bool value) {
    richText_ = value;
    Changed();
}

void Text::SetAlignment(TextAnchor a) {
    alignment_ = a;
    Changed();
}

void Text::SetHorizontalOverflow(HorizontalOverflow o) {
    horizontalOverflow_ = o;
    Changed();
}

void Text::SetVerticalOverflow(VerticalOverflow o) {
    verticalOverflow_ = o;
    Changed();
}

void Text::SetLineSpacing(float s) {
    lineSpacing_ = s;
    Changed();
}

void Text::SetCharacterSpacing(float s) {
    characterSpacing_ = s;
    Changed();
}

void Text::SetBestFit(bool on, int minSize, int maxSize) {
    bestFit_ = on;
    // Keeps 1 <= min <= max: sizes 20 and 10 become 20 and 20, and 0 and -5 become 1 and 1.
    bestFitMin_ = std::max(1, minSize);
    bestFitMax_ = std::max(bestFitMin_, maxSize);
    Changed();
}

IFont& Text::FontOrDefault() const {
    return font_ ? *font_ : UISystem::Current().DefaultFont();
}

TextGenerationSettings Text::GenerationSettings() const {
    TextGenerationSettings s;
    if (auto* rt = GetRectTransform())
        s.rect = rt->GetRect();
    s.fontSize = fontSize_;
    s.fontStyle = fontStyle_;
    s.color = GetColor();
    // TextAnchor runs row by row, three to a row: MiddleRight is 5, so 5 % 3 = 2 is the column and
    // 5 / 3 = 1 the row. Reordering any of the three enums breaks these casts.
    int a = static_cast<int>(alignment_);
    s.horizontalAlignment = static_cast<HorizontalAlignment>(a % 3);
    s.verticalAlignment = static_cast<VerticalAlignment>(a / 3);
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    s.lineSpacing = lineSpacing_;
    s.characterSpacing = characterSpacing_;
    s.richText = richText_;
    s.bestFit = bestFit_;
    s.bestFitMinSize = bestFitMin_;
    s.bestFitMaxSize = bestFitMax_;
    // World units of screen canvases are pixels, so the world scale is pixels per text unit.
    float scale = std::abs(GetTransform().LossyScale().y);
    // A mirrored object has a negative scale, hence the absolute value above; a zero scale falls
    // back to 1.
    s.pixelsPerUnit = scale > 0 ? scale : 1;
    return s;
}

float Text::PreferredWidth() const {
    if (!preferredValid_[0]) {
        TextGenerator generator(FontOrDefault(), UISystem::Current().Atlas());
        preferred_[0] = generator.PreferredWidth(text_, GenerationSettings());
        preferredValid_[0] = true;
    }
    return preferred_[0];
}

float Text::PreferredHeight() const {
    TextGenerationSettings settings = GenerationSettings();
    // The height depends on wrapping, so the cached one counts only for the width it was measured
    // at. A resize does not pass through Changed, so the width is compared here.
    if (!preferredValid_[1] || preferredForWidth_ != settings.rect.width) {
        TextGenerator generator(FontOrDefault(), UISystem::Current().Atlas());
        preferred_[1] = generator.PreferredHeight(text_, settings);
        preferredForWidth_ = settings.rect.width;
        preferredValid_[1] = true;
    }
    return preferred_[1];
}

void Text::OnPopulateMesh(VertexHelper& mesh) {
    if (!GetRectTransform())
        return;
    GlyphAtlas& atlas = UISystem::Current().Atlas();
    TextGenerator generator(FontOrDefault(), atlas);
    TextGenerationSettings settings = GenerationSettings();
    generation_ = generator.Generate(text_, settings);
    generatedScale_ = settings.pixelsPerUnit;
    mesh.AddQuads(generation_.vertices);
}

void Text::PrepareForDraw() {
    GlyphAtlas& atlas = UISystem::Current().Atlas();
    float scale = std::abs(GetTransform().LossyScale().y);
    // A zero scale is left out because GenerationSettings turned it into 1, so it would differ
    // from generatedScale_ on every call.
    if (generation_.uvGeneration != atlas.UvGeneration() || (scale > 0 && scale != generatedScale_))
        SetVerticesDirty();
}

TexturePtr Text::PageTexture(int page) const {
    GlyphAtlas& atlas = UISystem::Current().Atlas();
    if (page < 0 || page >= atlas.PageCount())
        return nullptr;
    return atlas.PageTexture(page);
}

}  // namespace engine::ui

/*
 * Sizes rectangles from a text's preferred extent in two ways. TextSizeFitter works inside the
 * layout pass, which OnEnable requests, and sets its own width there. AutoSizeText stays outside
 * layout and compares the string on each Update, resizing the target only when it differs.
 */
#include "game/ui/TextFitting.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"

using engine::ui::Axis;
using engine::ui::RectTransform;

void TextSizeFitter::OnEnable() {
    if (auto* rect = dynamic_cast<RectTransform*>(&GetTransform())) {
        engine::ui::LayoutRebuilder::MarkLayoutForRebuild(*rect);
    }
}

void TextSizeFitter::SetLayoutHorizontal() {
    if (!rectTransform) {
        rectTransform = dynamic_cast<RectTransform*>(&GetTransform());
        if (!rectTransform)
            return;
        // Read only on the pass that looks the rectangle up, before the first resize; a
        // rectTransform assigned beforehand keeps the maxWidth it came with.
        maxWidth = rectTransform->Size().x;
    }
    if (!text)
        text = GetGameObject().GetComponent<engine::ui::Text>();
    if (!text)
        return;
    float preferred = text->PreferredWidth();
    // With maxWidth 200, a preferred 260 gives 200 and 120 stays 120. Zero or less means no cap.
    float width = (maxWidth > 0 && preferred > maxWidth) ? maxWidth : preferred;
    rectTransform->SetSizeWithCurrentAnchors(Axis::Horizontal, width);
}

void AutoSizeText::Update() {
    if (!sourceText || !targetRect)
        return;
    const std::string& current = sourceText->GetText();
    // The optional starts empty, so the first check always sizes, even for an empty text. A
    // changed offset alone waits for the next new text.
    if (lastTextString_ && *lastTextString_ == current)
        return;
    lastTextString_ = current;
    engine::Vec2 size = targetRect->SizeDelta();
    if (direction == Direction::Horizontal) {
        targetRect->SetSizeDelta({sourceText->PreferredWidth() + offset, size.y});
    } else {
        targetRect->SetSizeDelta({size.x, sourceText->PreferredHeight() + offset});
    }
}

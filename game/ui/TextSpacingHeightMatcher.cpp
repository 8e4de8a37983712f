/*
 * Each frame compares the text's preferred height plus the offset with the height last applied,
 * and resizes the rectangle vertically when the two differ.
 */
#include "game/ui/TextSpacingHeightMatcher.h"

void TextSpacingHeightMatcher::Update() {
    if (!textSpacing)
        return;
    const float height = textSpacing->PrefferedHeight() + heightOffset;
    if (height == lastHeight)
        return;
    if (!rectTransform)
        rectTransform = dynamic_cast<engine::ui::RectTransform*>(&GetTransform());
    if (!rectTransform)
        return;
    lastHeight = height;
    rectTransform->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, height);
}

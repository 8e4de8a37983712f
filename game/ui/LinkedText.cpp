/*
 * Copies one string to every bound widget in two lists, skipping null entries; when that string is
 * blank, UpdateReferences can first adopt a widget's text.
 */
#include "game/ui/LinkedText.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

void LinkedText::SetText(std::string value) {
    text = std::move(value);
    WriteAll();
}

void LinkedText::UpdateReferences() {
    // Whitespace alone counts as blank. Adoption needs exactly one entry across both lists; with
    // more, the blank text is written to them.
    if (IsBlank(text)) {
        if (texts.size() == 1 && tmpTexts.empty() && texts[0])
            text = texts[0]->GetText();
        else if (texts.empty() && tmpTexts.size() == 1 && tmpTexts[0])
            text = tmpTexts[0]->GetText();
    }
    WriteAll();
}

void LinkedText::WriteAll() {
    for (auto* list : {&texts, &tmpTexts}) {
        for (auto& widget : *list) {
            if (widget)
                widget->SetText(text);
        }
    }
}

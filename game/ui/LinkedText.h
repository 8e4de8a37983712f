#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

// Keeps several text widgets showing one text.
class LinkedText : public engine::Component {
public:
    std::string text;
    std::vector<engine::Ref<engine::ui::Text>> texts;
    std::vector<engine::Ref<engine::ui::Text>> tmpTexts;

    const std::string& Text() const { return text; }
    // Stores the text and shows it on every linked widget.
    void SetText(std::string value);
    // With no text of its own, takes the text of its one linked widget; then shows it everywhere.
    void UpdateReferences();

private:
    void WriteAll();
};

#pragma once

#include <optional>
#include <string>

#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"

// Makes a text's own rectangle as wide as its text, capped at the width the rectangle had when it
// was first laid out.
class TextSizeFitter : public engine::ui::UIBehaviour, public engine::ui::ILayoutSelfController {
public:
    float maxWidth = 0;
    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Ref<engine::ui::Text> text;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override {}

protected:
    void OnEnable() override;
};

// Makes another rectangle (a bubble behind a text) follow the text's preferred width or height plus
// a margin, whenever the text changes.
class AutoSizeText : public engine::Component {
public:
    enum class Direction { Vertical = 0, Horizontal = 1 };

    engine::Ref<engine::ui::Text> sourceText;
    engine::Ref<engine::ui::RectTransform> targetRect;
    Direction direction = Direction::Vertical;
    float offset = 0;

protected:
    void Update() override;

private:
    std::optional<std::string> lastTextString_;
};

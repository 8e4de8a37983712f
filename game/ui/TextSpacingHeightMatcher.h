#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/TextSpacing.h"

// Keeps its own rectangle as tall as a re-laid-out text needs, plus an offset; the width stays.
class TextSpacingHeightMatcher : public engine::Component {
public:
    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Ref<TextSpacing> textSpacing;
    float heightOffset = 0;
    float lastHeight = 0;

protected:
    void Update() override;
};

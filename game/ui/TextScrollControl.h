#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// Scrolls a one-line text that does not fit its box like a marquee: two copies chase each other
// leftwards behind a soft-edged mask, each resting at the inset before the other moves on.
class TextScrollControl : public engine::Component {
public:
    int gradiateSize = 0;
    int gapSize = 0;
    float scrollDelay = 0;
    float scrollSpeed = 0;
    float scrollPauseTime = 0;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Text> text2;
    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Ref<engine::ui::RectTransform> textTransform;
    engine::Ref<engine::ui::RectTransform> textTransform2;
    engine::Ref<engine::ui::RectMask2D> rectMask;
    // The running scroll; stopping it ends that scroll at once.
    engine::TaskHandle cancellationTokenSource;
    bool alignCenter = false;

    std::string Text() const;
    // A new text restarts the scroll; the same text again changes nothing.
    void SetText(const std::string& value);

protected:
    void Start() override;

private:
    engine::Task Scroll();
};

/*
 * SetText gives both copies the same string, stops the running scroll and starts a new one. Scroll
 * waits a frame for the new width, then either leaves a fitting text in place or runs an endless
 * loop that moves both copies left. The copies stay one text width plus the gap apart and take
 * turns resting at the inset.
 */
#include "game/ui/TextScrollControl.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"

using engine::ui::RectTransform;
using engine::ui::TextAnchor;

namespace {

float X(const RectTransform& rect) {
    return rect.AnchoredPosition().x;
}
void PutAt(RectTransform& rect, float x) {
    rect.SetAnchoredPosition({x, 0});
}

}  // namespace

void TextScrollControl::Start() {
    if (textTransform) {
        // With anchors and pivot at the top left, the anchored x is the text's left edge, which
        // the positions in Scroll count on.
        textTransform->SetAnchors({0, 1}, {0, 1});
        textTransform->SetPivot({0, 1});
    }
    if (text) {
        const TextAnchor a = text->Alignment();
        alignCenter =
            a == TextAnchor::UpperCenter || a == TextAnchor::MiddleCenter || a == TextAnchor::LowerCenter;
    }
}

std::string TextScrollControl::Text() const {
    return text ? text->GetText() : std::string();
}

void TextScrollControl::SetText(const std::string& value) {
    if (!text || !text2 || value == text->GetText())
        return;
    text->SetText(value);
    text2->SetText(value);
    // Hidden until Scroll finds that the text does not fit.
    text2->GetGameObject().SetActive(false);
    // The previous scroll ends here, also while it still waits for the layout.
    StopTask(cancellationTokenSource);
    cancellationTokenSource = {};
    cancellationTokenSource = StartTask(Scroll());
}

engine::Task TextScrollControl::Scroll() {
    if (!rectTransform || !textTransform || !textTransform2)
        co_return;
    const float g = static_cast<float>(gradiateSize);
    const float gap = static_cast<float>(gapSize);
    // Off while measuring, and it stays off for a text that fits.
    if (rectMask)
        rectMask->SetEnabled(false);
    PutAt(*textTransform, g);
    co_await engine::NextFrame{};  // the text's rectangle takes its new width in the layout

    const float w = rectTransform->Size().x;
    const float tw = textTransform->Size().x;
    // The inset is kept on both sides: a box of 300 with inset 20 holds texts under 260. A centred
    // text of 200 then sits at 50, others stay at the inset.
    if (tw < w - 2 * g) {
        if (alignCenter)
            PutAt(*textTransform, (w - tw) * 0.5f);
        co_return;
    }
    if (rectMask)
        rectMask->SetSoftness({2 * g, rectMask->Softness().y});
    // Parked at the box's right edge, out of view during the first delay.
    PutAt(*textTransform2, w);
    if (rectMask)
        rectMask->SetEnabled(true);
    text2->GetGameObject().SetActive(true);
    co_await engine::WaitSeconds{scrollDelay};

    // For width 400, gap 50 and inset 20, the resting copy spans 20 to 420 and the other waits at
    // 470. A copy that has left past -400 re-enters at 500, since the other then starts near 50
    // and ends near 450.
    const float restX = tw + gap + g;
    const float wrapX = tw + 2 * gap;
    PutAt(*textTransform2, restX);
    // Tells whose turn it is: false while the second copy is on its way to the inset, true while
    // the first is.
    bool secondRested = false;
    for (;;) {
        const float step = scrollSpeed * engine::Time::DeltaTime();
        float a = X(*textTransform) - step;
        if (a < -tw)
            a = wrapX;
        // The first copy has arrived. Both are set to exact places, so the overshoot of a frame
        // does not add up over the rounds.
        if (secondRested && a < g) {
            PutAt(*textTransform, g);
            PutAt(*textTransform2, restX);
            secondRested = false;
            co_await engine::WaitSeconds{scrollPauseTime};
            continue;
        }
        PutAt(*textTransform, a);
        float b = X(*textTransform2) - step;
        if (b < -tw)
            b = wrapX;
        // After its own rest the second copy just moves on, out to the left and round again;
        // before it, it moves until it reaches the inset.
        if (secondRested || b >= g) {
            PutAt(*textTransform2, b);
            co_await engine::NextFrame{};
            continue;
        }
        // The same rest with the roles swapped: the first copy queues behind the second.
        PutAt(*textTransform, restX);
        PutAt(*textTransform2, g);
        secondRested = true;
        co_await engine::WaitSeconds{scrollPauseTime};
        co_await engine::NextFrame{};
    }
}

/*
 * Paints the two colours into a two-pixel texture and shows it through a sprite rectangle whose
 * place and length decide where the blend lies. Apply works from the current fields, so a field
 * changed directly shows only after another Apply; SetColor makes that call itself. Without an
 * Image on the same object nothing happens.
 */
#include "game/ui/SimpleGradiate.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace {

void Fill(engine::Image& image, int x, int y, engine::Color c) {
    std::uint8_t* p = image.Pixel(x, y);
    const float channels[4] = {c.r, c.g, c.b, c.a};
    // Clamped before the cast so that 1.2 becomes 255 instead of wrapping; 0.5 rounds to 128.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(channels[i], 0.0f, 1.0f) * 255));
}

float SquaredDistance(engine::Color a, engine::Color b) {
    const float d[4] = {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3];
}

}  // namespace

void SimpleGradiate::SetColor(engine::Color start, engine::Color end) {
    startColor = start;
    endColor = end;
    Apply();
}

void SimpleGradiate::Apply() {
    auto* image = GetGameObject().GetComponent<engine::ui::Image>();
    if (!image)
        return;
    // Colours this close need no texture: the image's own colour carries the fill.
    if (SquaredDistance(startColor, endColor) < 1e-10f) {
        image->SetSprite(nullptr);
        image->SetColor(startColor);
        return;
    }
    // Clears a tint that an earlier single-colour Apply may have left.
    image->SetColor(engine::Color::White());
    // Image rows run top to bottom, so a vertical gradient starts in the lower row.
    engine::Image pixels(isHorizontal ? 2 : 1, isHorizontal ? 1 : 2);
    // Zero offsets give start 0.5 and length 1, from one pixel's centre to the other's.
    // startOffset 1 gives 0 and 1.5, so the first third lies before the blend.
    const float length = (startOffset + endOffset) * 0.5f + 1;
    const float start = (1 - startOffset) * 0.5f;
    engine::SpriteRect rect;
    if (isHorizontal) {
        Fill(pixels, 0, 0, startColor);
        Fill(pixels, 1, 0, endColor);
        rect = {start, 0, length, 1};
    } else {
        Fill(pixels, 0, 1, startColor);
        Fill(pixels, 0, 0, endColor);
        // Measured back from 2 because the start colour sits in row 1: startOffset 1 gives y 0.5
        // and length 1.5, ending at 2.
        rect = {0, 2 - start - length, 1, length};
    }
    auto texture = std::make_shared<engine::Texture>(std::move(pixels));
    image->SetSprite(engine::Sprite::Create(texture, rect, {0.5f, 0.5f}));
}

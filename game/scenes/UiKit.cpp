/*
 * Builds UI objects in layers: MakeRect creates the object, MakeText and MakeImage add a graphic
 * to it, MakePanel slices the rounded box, and the control builders combine these and wire the
 * parts to the control. Sprites are drawn in code as white shapes with soft alpha, so one sprite
 * serves every colour. The builders return the component, whose object callers then move or resize
 * through Rect. Colours and font sizes of the controls come from the one shared theme.
 */
#include "game/scenes/UiKit.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"

namespace scenes::kit {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace engine::ui;

const Theme& GameTheme() {
    static const Theme theme;
    return theme;
}

namespace {

// Coverage of a shape at a pixel, with one pixel of soft edge so curves do not look jagged.
std::uint8_t Coverage(float signedDistance) {
    // The distance is negative inside the shape. At -0.5 or less a pixel is opaque, at 0.5 or more
    // it is clear, and exactly on the edge it gets half, stored as 128.
    float a = std::clamp(0.5f - signedDistance, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(a * 255));
}

SpritePtr MakeSprite(engine::Image image, engine::SpriteBorder border = {}) {
    auto texture = std::make_shared<engine::Texture>(std::move(image));
    return engine::Sprite::Create(
        texture, {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())},
        {0.5f, 0.5f}, 100, border);
}

}  // namespace

// Drawn on the first call and then shared; the static also keeps the sprite alive until the
// program ends.
SpritePtr RoundedBox() {
    static const SpritePtr sprite = [] {
        constexpr int kSize = 96;
        constexpr float kRadius = 36;
        engine::Image image(kSize, kSize);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                // Distance from the pixel centre to the inner box that the corner circles are
                // centred on; zero between the corners. At x = 0, y = 48 dx is 35.5 and dy 0, so d
                // is -0.5 and the pixel is opaque. At x = 0, y = 0 both are 35.5, so d is about
                // 14.2 and the pixel is clear.
                float dx = std::max({kRadius - px, 0.0f, px - (kSize - kRadius)});
                float dy = std::max({kRadius - py, 0.0f, py - (kSize - kRadius)});
                float d = std::sqrt(dx * dx + dy * dy) - kRadius;
                std::uint8_t* p = image.Pixel(x, y);
                // Colour stays white and the shape lives in alpha alone, so the Image's colour
                // decides what is seen.
                p[0] = p[1] = p[2] = 255;
                p[3] = Coverage(d);
            }
        }
        // The border of 38 holds the whole 36-pixel curve with 2 to spare. That leaves a plain
        // strip of 20 in the middle of the 96, the part that stretches.
        return MakeSprite(std::move(image), {kRadius + 2, kRadius + 2, kRadius + 2, kRadius + 2});
    }();
    return sprite;
}

SpritePtr Disc() {
    static const SpritePtr sprite = [] {
        constexpr int kSize = 128;
        engine::Image image(kSize, kSize);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                float dx = x + 0.5f - kSize / 2.0f, dy = y + 0.5f - kSize / 2.0f;
                std::uint8_t* p = image.Pixel(x, y);
                p[0] = p[1] = p[2] = 255;
                // The radius is 63, one less than half the texture, so the soft edge fits inside
                // instead of being cut at the border.
                p[3] = Coverage(std::sqrt(dx * dx + dy * dy) - (kSize / 2.0f - 1));
            }
        }
        return MakeSprite(std::move(image));
    }();
    return sprite;
}

// Makes a new texture on every call, as the colours differ; callers should keep the sprite rather
// than ask for it repeatedly.
SpritePtr VerticalGradient(Color top, Color bottom) {
    constexpr int kHeight = 256;
    engine::Image image(4, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        // Dividing by 255, not 256, makes the last row exactly the bottom colour.
        Color c = Color::Lerp(top, bottom, y / static_cast<float>(kHeight - 1));
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = image.Pixel(x, y);
            // Components must lie between 0 and 1; the cast to a byte does not clamp larger
            // values.
            p[0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
            p[1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
            p[2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
            p[3] = static_cast<std::uint8_t>(std::lround(c.a * 255));
        }
    }
    return MakeSprite(std::move(image));
}

// The cast is unchecked: the object must have been created with a RectTransform, as MakeCanvas and
// MakeRect do. On a plain object the result is undefined.
RectTransform* Rect(GameObject* go) {
    return static_cast<RectTransform*>(&go->GetTransform());
}

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::Create<RectTransform>(name);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->SetScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    // Weighs width and height equally when the screen's shape differs from the reference.
    scaler->SetMatchWidthOrHeight(0.5f);
    go->AddComponent<GraphicRaycaster>();
    return go;
}

GameObject* MakeRect(GameObject* parent, const std::string& name, Vec2 size, Vec2 position, Vec2 anchorMin,
                     Vec2 anchorMax, Vec2 pivot) {
    GameObject* go = GameObject::Create<RectTransform>(name, parent);
    RectTransform* rt = Rect(go);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    // With both anchors on one point this is the size itself. With anchors apart it is added to
    // the span between them, so {0, 16} across the full width means as wide as the parent and 16
    // high.
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return go;
}

void Fill(RectTransform* rect, engine::Vec4 insets) {
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetOffsetMin({insets.x, insets.y});
    // Offsets of the upper right corner point outwards, so insets are negated: {28, 0, 28, 0}
    // moves the left edge to 28 and the right edge to -28.
    rect->SetOffsetMax({-insets.z, -insets.w});
}

Text* MakeText(GameObject* parent, const std::string& name, const std::string& content, int size, Color color,
               TextAnchor alignment) {
    // A start size only: font size 34 gives 400 x 51. Callers with longer text or a parent to fill
    // set their own.
    GameObject* go = MakeRect(parent, name, {400, static_cast<float>(size) * 1.5f});
    auto* text = go->AddComponent<Text>();
    text->SetText(content);
    text->SetFontSize(size);
    text->SetColor(color);
    text->SetAlignment(alignment);
    // Labels lie over their controls and must let touches through to the graphic behind.
    text->SetRaycastTarget(false);
    return text;
}

Image* MakeImage(GameObject* parent, const std::string& name, SpritePtr sprite, Color color, Vec2 size) {
    GameObject* go = MakeRect(parent, name, size);
    auto* image = go->AddComponent<Image>();
    image->SetSprite(std::move(sprite));
    image->SetColor(color);
    return image;
}

Image* MakePanel(GameObject* parent, const std::string& name, Vec2 size, Color color) {
    Image* panel = MakeImage(parent, name, RoundedBox(), color, size);
    // Slicing keeps the corners round at any size; it relies on the border stored in the rounded
    // box.
    panel->SetType(ImageType::Sliced);
    return panel;
}

Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label, Vec2 size,
                   Color color) {
    const Theme& theme = GameTheme();
    Image* background = MakePanel(parent, name, size, color);
    GameObject* go = &background->GetGameObject();
    auto* button = go->AddComponent<Button>();
    button->SetTargetGraphic(background);
    Text* text = MakeText(go, "Label", label, theme.bodySize, theme.text, TextAnchor::MiddleCenter);
    // The label covers the whole button, so centred text stays centred at every size.
    Fill(Rect(&text->GetGameObject()));
    return button;
}

Toggle* MakeToggle(GameObject* parent, const std::string& name, const std::string& label, Vec2 size,
                   ToggleGroup* group) {
    const Theme& theme = GameTheme();
    GameObject* go = MakeRect(parent, name, size);
    // A square as high as the toggle, held at the left edge. For a height of 72 its centre is at x
    // = 36, and the label starts at 92.
    Image* box = MakePanel(go, "Box", {size.y, size.y}, theme.control);
    Rect(&box->GetGameObject())->SetAnchors({0, 0.5f}, {0, 0.5f});
    Rect(&box->GetGameObject())->SetAnchoredPosition({size.y / 2, 0});
    Image* mark =
        MakeImage(&box->GetGameObject(), "Mark", Disc(), theme.accent, {size.y * 0.5f, size.y * 0.5f});
    mark->SetRaycastTarget(false);
    Text* text = MakeText(go, "Label", label, theme.bodySize, theme.text);
    Fill(Rect(&text->GetGameObject()), {size.y + 20, 0, 0, 0});
    auto* toggle = go->AddComponent<Toggle>();
    toggle->SetTargetGraphic(box);
    // The mark is what the toggle shows or hides with its state; the box is only the target
    // graphic.
    toggle->SetGraphic(mark);
    if (group)
        toggle->SetGroup(group);
    return toggle;
}

Slider* MakeSlider(GameObject* parent, const std::string& name, Vec2 size, float min, float max,
                   float value) {
    const Theme& theme = GameTheme();
    GameObject* go = MakeRect(parent, name, size);
    Image* track = MakePanel(go, "Track", {0, 16}, theme.control);
    Rect(&track->GetGameObject())->SetAnchors({0, 0.5f}, {1, 0.5f});
    // The fill and the handle each sit in an area of their own, because the slider places them
    // relative to their parents.
    GameObject* fillArea = MakeRect(go, "Fill Area", {0, 16}, {}, {0, 0.5f}, {1, 0.5f});
    Image* fill = MakePanel(fillArea, "Fill", {}, theme.accent);
    Fill(Rect(&fill->GetGameObject()));
    GameObject* handleArea = MakeRect(go, "Handle Slide Area", {0, 0}, {}, {0, 0}, {1, 1});
    Image* handle = MakeImage(handleArea, "Handle", Disc(), theme.text, {size.y, size.y});
    auto* slider = go->AddComponent<Slider>();
    slider->SetFillRect(Rect(&fill->GetGameObject()));
    slider->SetHandleRect(Rect(&handle->GetGameObject()));
    slider->SetTargetGraphic(handle);
    // The range comes first, so the start value is set against the right limits. Setting it
    // without notification keeps building from looking like a change by the player.
    slider->SetRange(min, max);
    slider->SetValueWithoutNotify(value);
    return slider;
}

InputField* MakeInputField(GameObject* parent, const std::string& name, const std::string& placeholder,
                           Vec2 size) {
    const Theme& theme = GameTheme();
    Image* background = MakePanel(parent, name, size, theme.control);
    GameObject* go = &background->GetGameObject();
    Text* hint = MakeText(go, "Placeholder", placeholder, theme.bodySize, theme.textDim);
    Fill(Rect(&hint->GetGameObject()), {28, 0, 28, 0});
    // Uses the same insets and font size as the placeholder, so typed text begins exactly where
    // the hint stood.
    Text* text = MakeText(go, "Text", "", theme.bodySize, theme.text);
    Fill(Rect(&text->GetGameObject()), {28, 0, 28, 0});
    auto* field = go->AddComponent<InputField>();
    field->SetTargetGraphic(background);
    field->SetTextComponent(text);
    field->SetPlaceholder(hint);
    return field;
}

}  // namespace scenes::kit

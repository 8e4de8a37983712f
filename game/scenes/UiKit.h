#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

// Small builders shared by the scene builders: rectangles, texts, images and the standard controls
// in the game's look.
namespace scenes::kit {

using SpritePtr = std::shared_ptr<const engine::Sprite>;

// The game's colours and type sizes, in one place.
struct Theme {
    engine::Color backgroundTop{0.07f, 0.08f, 0.16f, 1};
    engine::Color backgroundBottom{0.16f, 0.09f, 0.24f, 1};
    engine::Color panel{1, 1, 1, 0.08f};
    engine::Color panelEdge{1, 1, 1, 0.18f};
    engine::Color accent{0.35f, 0.78f, 0.98f, 1};
    engine::Color accentDeep{0.20f, 0.42f, 0.86f, 1};
    engine::Color warm{1.0f, 0.62f, 0.36f, 1};
    engine::Color text{0.96f, 0.97f, 1.0f, 1};
    engine::Color textDim{0.70f, 0.74f, 0.84f, 1};
    engine::Color control{1, 1, 1, 0.14f};
    int titleSize = 64;
    int headingSize = 40;
    int bodySize = 34;
    int smallSize = 28;
    float controlHeight = 96;
};
const Theme& GameTheme();

// Shapes drawn once by code and shared: a rounded box for sliced panels and buttons, a disc, a
// vertical gradient.
SpritePtr RoundedBox();
SpritePtr Disc();
SpritePtr VerticalGradient(engine::Color top, engine::Color bottom);

engine::ui::RectTransform* Rect(engine::GameObject* go);

// A screen canvas scaled to the 1080 x 1920 reference, with ray casts for touches.
engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0);
engine::GameObject* MakeRect(engine::GameObject* parent, const std::string& name, engine::Vec2 size,
                             engine::Vec2 position = {}, engine::Vec2 anchorMin = {0.5f, 0.5f},
                             engine::Vec2 anchorMax = {0.5f, 0.5f}, engine::Vec2 pivot = {0.5f, 0.5f});
// Stretches a rectangle over its parent with insets (left, bottom, right, top).
void Fill(engine::ui::RectTransform* rect, engine::Vec4 insets = {});

engine::ui::Text* MakeText(engine::GameObject* parent, const std::string& name, const std::string& text,
                           int size, engine::Color color,
                           engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleLeft);
engine::ui::Image* MakeImage(engine::GameObject* parent, const std::string& name, SpritePtr sprite,
                             engine::Color color, engine::Vec2 size = {100, 100});
engine::ui::Image* MakePanel(engine::GameObject* parent, const std::string& name, engine::Vec2 size,
                             engine::Color color);

engine::ui::Button* MakeButton(engine::GameObject* parent, const std::string& name, const std::string& label,
                               engine::Vec2 size, engine::Color color);
engine::ui::Toggle* MakeToggle(engine::GameObject* parent, const std::string& name, const std::string& label,
                               engine::Vec2 size, engine::ui::ToggleGroup* group = nullptr);
engine::ui::Slider* MakeSlider(engine::GameObject* parent, const std::string& name, engine::Vec2 size,
                               float min, float max, float value);
engine::ui::InputField* MakeInputField(engine::GameObject* parent, const std::string& name,
                                       const std::string& placeholder, engine::Vec2 size);

}  // namespace scenes::kit

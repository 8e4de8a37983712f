#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

// Binds a canvas to the game's main camera when created.
class CanvasCameraSetter : public engine::Component {
public:
    engine::Ref<engine::ui::Canvas> canvas;

protected:
    void Awake() override;
};

// Matches the screen's width on screens taller than 16:9, else halfway between width and height.
class CanvasScaleControl : public engine::Component {
public:
    engine::Ref<engine::ui::CanvasScaler> canvasScaler;

protected:
    void Update() override;

private:
    float screenWidth_ = 0;
    float screenHeight_ = 0;
};

// Copies a target's width and/or height every frame.
class ChildSizeFitter : public engine::Component {
public:
    engine::Ref<engine::ui::RectTransform> target;
    bool matchWidth = false;
    bool matchHeight = false;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::ui::RectTransform> rectTransform_;
};

// Keeps a rectangle positioned relative to another rectangle's size.
class RelativeAlign : public engine::Component {
public:
    engine::Ref<engine::ui::RectTransform> target;
    engine::Vec2 offset{};

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::ui::RectTransform> rectTransform_;
    engine::Vec2 targetSize_{};
};

// Moves (or shrinks) a rectangle out of the screen's unsafe area.
class SafeAreaHelper : public engine::Component {
public:
    bool shrink = false;

    // The vertical unsafe size in pixels.
    static float Size();

protected:
    void Start() override;
};

// Scales a rectangle to the screen by one of four rules.
class UIScaleControl : public engine::Component {
public:
    enum class ScaleType { Expand = 0, Shrink = 1, FixedWidth = 2, FixedHeight = 3 };

    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Vec2 targetSize{1080, 1920};
    ScaleType scaleType = ScaleType::Expand;

protected:
    void Update() override;

private:
    float lastRatio_ = 0;
};

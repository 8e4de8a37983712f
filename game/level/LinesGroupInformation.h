#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/EasyPool.h"
#include "game/level/LineInformation.h"
#include "game/level/chart/Chart.h"

namespace InLevel {

// One chart line: its segments and its judge ring, whose colour it keeps and hands to a pooled ring
// sprite only while the ring is shown.
class LinesGroupInformation : public engine::Component {
public:
    // What the group's pooled ring sprite draws from; a borrowed one hangs under the ring object.
    struct RingRenderer : EasyPoolPlan {};

    engine::Ref<engine::Transform> judgeRingTransform;
    bool groupActive = false;
    bool ringActive = false;
    std::vector<ColorKeyPoint> judgeRingColor;
    std::vector<ColorKeyPoint> lineColor;
    // The tint of this frame and the one last applied to the segments.
    engine::Color nowColor;
    engine::Color lastColor;
    float nowAlpha = 0;
    float lastAlpha = 0;
    // Segments in segment order.
    std::vector<engine::Ref<LineInformation>> lines;
    int nowLineIndex = 0;
    int nowColorIndex = 0;
    int nowLineColorIndex = 0;
    RingRenderer ringRendererPlan;

    void SetColor(engine::Color color);
    engine::Color GetColor() const { return startColorPlan_; }
    void Appear();
    void Disappear();
    engine::SpriteRenderer* LentRing() const { return ringRendererPlan.Lent<engine::SpriteRenderer>(); }

private:
    engine::Color startColorPlan_;
};

}  // namespace InLevel

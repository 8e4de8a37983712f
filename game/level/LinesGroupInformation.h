#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/level/EasyPool.h"
#include "game/level/LineInformation.h"
#include "game/level/chart/Chart.h"

namespace InLevel {

// One chart line: its segments and its judge ring.
class LinesGroupInformation : public engine::Component {
public:
    // What the group's pooled ring sprite draws from.
    struct RingRenderer {
        engine::Ref<EasyPool> pool;
    };

    engine::Ref<engine::Transform> judgeRingTransform;
    std::vector<ColorKeyPoint> judgeRingColor;
    std::vector<ColorKeyPoint> lineColor;
    // Segments in segment order.
    std::vector<engine::Ref<LineInformation>> lines;
    RingRenderer ringRendererPlan;
};

}  // namespace InLevel

#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/level/EasyPool.h"
#include "game/level/chart/Chart.h"

namespace InLevel {

class LinesGroupInformation;

// One segment of a chart line, from one line point to the next, drawn on the canvas of its start point.
class LineInformation : public engine::Component {
public:
    // What the segment's pooled line renderer draws from.
    struct LineRenderer {
        engine::Ref<EasyPool> pool;
    };

    // Both ends on one canvas: its shape is fixed when built.
    bool lineIsStatic = false;
    // Position of the segment's canvas in the canvas list (not the canvas's index value).
    int canvasIndex = 0;
    // The points were merged into the run's head; this segment draws nothing itself.
    bool asData = false;
    LinePoint startLinePoint;
    LinePoint endLinePoint;
    // The end marker of a moving segment, on the end point's canvas.
    engine::Ref<engine::Transform> endTransform;
    LineRenderer lineRendererPlan;
    // This segment heads a merged run.
    bool hasEndLine = false;
    bool isVisible = false;
    // The last segment of the run this one heads.
    engine::Ref<LineInformation> endLineInformation;
    engine::Ref<LinesGroupInformation> linesGroup;

    // Set by the builder before the segment draws.
    void SetColors(engine::Color start, engine::Color end) {
        startColorPlan_ = start;
        endColorPlan_ = end;
    }
    engine::Color StartColor() const { return startColorPlan_; }
    engine::Color EndColor() const { return endColorPlan_; }
    // Points relative to the segment's own origin.
    void SetPositions(std::vector<engine::Vec3> points) {
        positionsPlan_ = std::move(points);
        positionCountPlan_ = static_cast<int>(positionsPlan_.size());
    }
    const std::vector<engine::Vec3>& Positions() const { return positionsPlan_; }
    int PositionCount() const { return positionCountPlan_; }

private:
    engine::Color startColorPlan_;
    engine::Color endColorPlan_;
    std::vector<engine::Vec3> positionsPlan_;
    int positionCountPlan_ = 0;
};

}  // namespace InLevel

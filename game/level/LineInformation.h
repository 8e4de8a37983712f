#pragma once

#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "game/level/EasyPool.h"
#include "game/level/chart/Chart.h"

namespace InLevel {

class LinesGroupInformation;

// One segment of a chart line, from one line point to the next, drawn on the canvas of its start
// point. It keeps its colours and points itself and hands them to a pooled line renderer only
// while it is visible.
class LineInformation : public engine::Component {
public:
    // What the segment's pooled line renderer draws from; a borrowed one hangs under the segment
    // unless the plan names another object.
    struct LineRenderer : EasyPoolPlan {};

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

    void SetColors(engine::Color start, engine::Color end);
    void SetStartColor(engine::Color color) { SetColors(color, endColorPlan_); }
    void SetEndColor(engine::Color color) { SetColors(startColorPlan_, color); }
    engine::Color StartColor() const { return startColorPlan_; }
    engine::Color EndColor() const { return endColorPlan_; }
    // Points relative to the segment's own origin.
    void SetPositions(std::span<const engine::Vec3> points) {
        SetPositions(points, static_cast<int>(points.size()));
    }
    // The first count points (held to the list's length).
    void SetPositions(std::span<const engine::Vec3> points, int count);
    const std::vector<engine::Vec3>& Positions() const { return positionsPlan_; }
    int PositionCount() const { return positionCountPlan_; }

    // Borrows a line renderer and gives it the points and colours.
    void Appear();
    void Disappear();
    engine::LineRenderer* LentRenderer() const;

private:
    void ApplyPositions(engine::LineRenderer& renderer) const;

    engine::Color startColorPlan_;
    engine::Color endColorPlan_;
    std::vector<engine::Vec3> positionsPlan_;
    int positionCountPlan_ = 0;
};

}  // namespace InLevel

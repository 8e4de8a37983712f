#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/level/LineInformation.h"
#include "game/level/LinesGroupInformation.h"

namespace InLevel {

class LevelInformation;
class CanvasControl;

// Keeps the lines drawn, every frame while the clock plays and once the level is built: reshapes the
// segments whose two ends lie on different canvases, moves and colours each line's judge ring,
// tints the lines from their colour keys, and lends or returns pooled renderers as segments enter
// and leave the band from 3 world units below to 8 above the judgement height.
class LineControl : public engine::Component {
public:
    static constexpr int kLinePointCount = 101;

    engine::Ref<LevelInformation> levelInformation;
    // The segments whose two ends lie on different canvases.
    std::vector<engine::Ref<LineInformation>> dynamicLines;
    // One per chart line, in chart order.
    std::vector<engine::Ref<LinesGroupInformation>> lineGroups;

protected:
    void Start() override;
    void Update() override;

private:
    // The current floor position of the canvas with this index value (0 for a canvas the level lacks).
    float FloorOfCanvasIndex(int canvasIndexValue) const;
    float FloorAtPosition(int canvasPosition) const;
    float XAtPosition(int canvasPosition) const;
    bool Above(const LinePoint& point, float floorOfItsCanvas) const;
    bool Below(const LinePoint& point, float floorOfItsCanvas) const;
    bool Hidden(const LinePoint& a, float floorA, const LinePoint& b, float floorB) const;
    bool Hidden(const LinePoint& a, const LinePoint& b) const;
    // Without segments, or the stretch from its first start to its last end is hidden.
    bool GroupHidden(const LinesGroupInformation& group) const;
    // World distances to the segments' local ones; 0 when the zoom makes no sense.
    float WorldToLocal() const;

    void ReshapeMovingSegments();
    void MoveJudgeRings();
    void MoveRing(LinesGroupInformation& group, const LineInformation& segment);
    void ShowSegmentsAndTint();
    void Tint(LinesGroupInformation& group);

    engine::Ref<CanvasControl> canvasControl_;
    float nowTime_ = 0;
    float sceneWidth_ = 0;
    float speed_ = 0;
    float gameSceneScale_ = 1;
    std::array<engine::Vec3, kLinePointCount> linePositions_{};
};

}  // namespace InLevel

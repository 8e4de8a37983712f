#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// Turns horizontal drags into a position that settles on whole steps in [minValue, maxValue]: a
// flick carries on by its speed, one swipe moves at most one step from where the drag started, the
// settling is eased, and the reported position stretches elastically up to one unit past either end.
// The position goes to `update` every frame.
class StepSlideControl : public engine::Component {
public:
    // Ends any drag and jumps to pos (clamped) without easing.
    void SetPos(float pos);
    // Ends any drag and eases towards pos (clamped).
    void GoToPos(float pos);
    void SetAllowMove(bool allow) { allowMove = allow; }

    // Below min gives min - (1 - 1/(min - value + 1)), above max 1 - 1/(value - max + 1) + max.
    static float ElasticClamp(float value, float min, float max);

    float InternalPosition() const { return internalPosition_; }
    float MoveTarget() const { return moveTarget_; }
    bool Dragging() const { return startFingerPositionX_ > -0.5f; }

    // Scene fields.
    int minValue = 0;
    int maxValue = 0;
    // The position last reported; the start position before the first frame.
    float nowPosition = 0;
    // Positions per full screen width of drag.
    float step = 1;
    // Settling speed, as the fraction of the remaining way covered per 1/60 s.
    float lerpSpeed = 5;
    bool reverseResult = false;
    // How far a flick's speed carries the position on.
    float slideSensitive = 0;
    engine::Event<float> update;
    bool allowMove = true;

protected:
    void Start() override;
    void Update() override;

private:
    // The first active touch's x in positions, or nothing when this frame does not drag.
    bool DragFingerPosition(float& f) const;
    void Drag(float f, float frameTime);
    void Settle(float frameTime);
    float Clamp(float value) const;

    float internalPosition_ = 0;
    float startFingerPositionX_ = -1;
    float lastFingerPositionX_ = -1;
    // Per-frame finger speeds, newest first.
    std::array<float, 4> fingerSpeedCache_{};
    float dragStartPositionX_ = 0;
    float moveTarget_ = 0;
};

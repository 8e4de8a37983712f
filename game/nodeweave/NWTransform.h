#pragma once

#include "game/nodeweave/NWComponent.h"

// Moves, turns and scales its object one coordinate at a time: SendF "<property>.<axis>" with the
// properties "position", "localPosition", "rotation", "localScale" (set) and "translate",
// "localTranslate", "rotate" (add); GetF "ld.<property>.<axis>" for "position", "localPosition",
// "rotation", "localScale" and "lossyScale"; GetI "gameObject.activeInHierarchy" and
// "gameObject.activeSelf" (1 or -1). Axes "x", "y", "z"; rotations are world Euler angles in
// degrees, read normalised to 0 to 360.
class NWTransform : public NWComponent {
public:
    float SendF(const std::string& message, float value) override;
    float GetF(const std::string& message) override;
    int GetI(const std::string& message) override;
};

#pragma once

#include "engine/core/Object.h"
#include "engine/ui/CircleShape.h"
#include "game/nodeweave/NWComponent.h"

// Sets and reads its object's circle shape; the whole message names the property: the floats
// "blur", "thickness", "angle", "fill" (SendF, GetF) and the integer "detail" (SendI, GetI).
// Unknown names answer 0 after the warning.
class NWShapeCircle : public NWComponent {
public:
    engine::Ref<engine::ui::CircleShape> circleShape;

    float SendF(const std::string& message, float value) override;
    int SendI(const std::string& message, int value) override;
    float GetF(const std::string& message) override;
    int GetI(const std::string& message) override;

protected:
    void Init() override;
};

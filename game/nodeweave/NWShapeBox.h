#pragma once

#include "engine/core/Object.h"
#include "engine/ui/BoxShape.h"
#include "game/nodeweave/NWComponent.h"

// Sets and reads its object's rounded box; the whole message names the property: "radius" (all
// corners; reads the common radius), "radius.tl", "radius.tr", "radius.bl", "radius.br",
// "inflate", "blur", "thickness". Unknown names answer 0 after the warning.
class NWShapeBox : public NWComponent {
public:
    engine::Ref<engine::ui::BoxShape> boxShape;

    float SendF(const std::string& message, float value) override;
    float GetF(const std::string& message) override;

protected:
    void Init() override;
};

#pragma once

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/nodeweave/NWComponent.h"

// Writes and reads one coordinate of its object's UI rectangle: SendF "<property>.<axis>" and
// GetF "ld.<property>.<axis>", the properties "anchorMin", "anchorMax", "anchorPosition",
// "sizeDelta" and "pivot", the axes "x" and "y".
class NWRectTransform : public NWComponent {
public:
    engine::Ref<engine::ui::RectTransform> rectTransform;

    float SendF(const std::string& message, float value) override;
    float GetF(const std::string& message) override;

protected:
    void Init() override;
};

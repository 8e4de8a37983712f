/*
 * Supplies the achievement toast's name label and its destroy delay of 3.5; SetName changes
 * nothing while no label is bound.
 */
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/ui/ToastControlBase.h"

// The notice of a newly granted achievement.
class GotAchievementToastControl : public ToastControlBase {
public:
    engine::Ref<engine::ui::Text> nameText;

    float DestroyDelay() const override { return 3.5f; }
    void SetName(const std::string& name) {
        if (nameText)
            nameText->SetText(name);
    }
};

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace InLevel {

class LevelInformation;

// Challenge time and the themes; the builder asks only for the base theme.
class ChallengeTimeControl : public engine::Component {
public:
    engine::Ref<LevelInformation> levelInformation;

    // Applies theme 0 of the chart. Counted until the themes themselves are drawn.
    void InstantiateNormalTheme() { ++normalThemeApplied_; }
    int NormalThemeApplied() const { return normalThemeApplied_; }

private:
    int normalThemeApplied_ = 0;
};

}  // namespace InLevel

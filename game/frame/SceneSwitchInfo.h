#pragma once

#include <optional>
#include <string>
#include <string_view>

// A switch request as scene data writes it: a scene name, a comma and the transition time in seconds
// ("LevelSelect,1.5"). Parts after a second comma are ignored.
struct SceneSwitchInfo {
    std::string sceneName;
    float transTime = 0;
};

// Nothing when there is no comma or the time is not a finite decimal number (blanks around it and a
// leading sign are allowed). The name is taken as it stands.
std::optional<SceneSwitchInfo> ParseSceneSwitchInfo(std::string_view info);

#pragma once

#include <filesystem>
#include <string>

namespace engine {
class SettingsFile;
}

// What the game reads from the settings file at start-up. Key texts and hosts live only here and in
// that file, never in the code and never in the log.
struct GameConfig {
    std::string saveKeyText;  // 32 ASCII characters
    std::string saveIvText;   // 16 ASCII characters
    std::filesystem::path dataDir;

    // Throws engine::SettingsError naming the missing or bad key.
    static GameConfig FromSettings(const engine::SettingsFile& settings);
};

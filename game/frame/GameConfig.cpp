/*
 * Reads the start-up settings and stops with an error when a save text has the wrong length.
 */
#include "game/frame/GameConfig.h"

#include "engine/device/SettingsFile.h"

GameConfig GameConfig::FromSettings(const engine::SettingsFile& settings) {
    GameConfig config;
    config.saveKeyText = settings.GetString("save.keyText");
    config.saveIvText = settings.GetString("save.ivText");
    // size() counts bytes, so the limit equals 32 characters for ASCII text.
    if (config.saveKeyText.size() != 32)
        throw engine::SettingsError("save.keyText must be 32 characters");
    if (config.saveIvText.size() != 16)
        throw engine::SettingsError("save.ivText must be 16 characters");
    config.dataDir = settings.GetString("data.dir");
    return config;
}

#pragma once

#include <filesystem>
#include <string>

namespace contentgen {

// Keys of the generated content.
std::string SoundBankKey(const std::string& songId);          // "music/" + id + ".ogg"
std::string IllustrationKey(const std::string& songId);       // "illustration." + id
std::string IllustrationHiResKey(const std::string& songId);  // "illustration." + id + ".HiRes"
// A chart's key is its id (song id + "." + difficulty class), its JSON text lies in this file.
std::string ChartFile(const std::string& chartId);  // "charts/" + chart id + ".json"
inline constexpr const char* kSongListKey = "songs";

inline constexpr const char* kPredownloadLabel = "predownload";
inline constexpr const char* kPredownloadLocaleLabel = "predownload_zh-Hant";

struct PackOptions {
    std::filesystem::path source;  // the assets folder; its pack/ subfolder is copied in
    std::filesystem::path out;
    std::string version;  // empty: a digest of the pack's entries
};

// Writes every file of the demo pack and, last, manifest.json. A stale manifest is removed first, so a
// failed run never leaves a manifest that does not describe the files beside it.
bool BuildPack(const PackOptions& options, std::string& error);

}  // namespace contentgen

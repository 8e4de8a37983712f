#pragma once

#include "engine/content/Manifest.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace contentgen {

// Hand-written pack content (charts, locale files, event and banner lists, templates) lives as plain
// files under assets/pack/ and is copied into the pack unchanged. assets/pack/entries.json lists them:
//
//   { "entries": [ { "key": "event.eventList", "type": "data", "file": "events/eventList.json",
//                    "labels": ["predownload"] } ] }
//
// "type" is a manifest type name (text, data, sprite, template, scene, soundbank, video); "labels" may
// be left out. "file" is the path below assets/pack/ and, unchanged, the file's name inside the pack.
// Size and hash are computed. Every file below assets/pack/ other than entries.json must be listed and
// every listed file must exist, so nothing is left out or invented silently.
struct SidecarEntry {
    std::string key;
    engine::content::ContentType type = engine::content::ContentType::Data;
    std::string file;
    std::vector<std::string> labels;
};

// No folder means no entries.
std::optional<std::vector<SidecarEntry>> ReadSidecar(const std::filesystem::path& packFolder,
                                                     std::string& error);

}  // namespace contentgen

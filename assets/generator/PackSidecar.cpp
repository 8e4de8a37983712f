/*
 * Turns the pack folder's entry list into checked SidecarEntry values and makes sure list and
 * folder agree in both directions. ReadSidecar first collects the relative path of each regular
 * file into a set, then parses the JSON and passes its items one at a time to ReadEntry, and last
 * looks for files that no entry named. The first problem found ends the read with nullopt and a
 * message in error, while an empty vector is a normal result.
 */
#include "PackSidecar.h"

#include "engine/content/FileBytes.h"

#include <nlohmann/json.hpp>

#include <set>

namespace contentgen {
namespace {

using Json = nlohmann::json;
constexpr const char* kSidecarName = "entries.json";

// Fills entry field by field, so after a false return it may be half set; the caller then drops it
// and puts the item's index in front of problem.
bool ReadEntry(const Json& item, SidecarEntry& entry, std::string& problem) {
    if (!item.is_object()) {
        problem = "not an object";
        return false;
    }
    // The types are checked here because get<std::string>() throws on a non-string, and the
    // caller's try block covers only the parsing.
    for (const char* field : {"key", "type", "file"}) {
        if (!item.contains(field) || !item[field].is_string()) {
            problem = std::string("\"") + field + "\" is missing or not a string";
            return false;
        }
    }
    entry.key = item["key"].get<std::string>();
    entry.file = item["file"].get<std::string>();
    const auto typeName = item["type"].get<std::string>();
    const auto type = engine::content::ContentTypeFromName(typeName);
    if (!type) {
        problem = "unknown type \"" + typeName + "\"";
        return false;
    }
    entry.type = *type;
    if (!engine::content::IsSafePackFile(entry.file)) {
        problem = "file \"" + entry.file + "\" is not a plain relative path";
        return false;
    }
    if (item.contains("labels")) {
        const Json& labels = item["labels"];
        if (!labels.is_array() ||
            !std::all_of(labels.begin(), labels.end(), [](const Json& l) { return l.is_string(); })) {
            problem = "\"labels\" is not a list of strings";
            return false;
        }
        for (const auto& label : labels)
            entry.labels.push_back(label.get<std::string>());
    }
    return true;
}

}  // namespace

std::optional<std::vector<SidecarEntry>> ReadSidecar(const std::filesystem::path& packFolder,
                                                     std::string& error) {
    std::vector<SidecarEntry> entries;
    std::error_code ec;
    // A path that is absent or is not a folder counts as having no entries, not as an error.
    if (!std::filesystem::is_directory(packFolder, ec))
        return entries;

    std::set<std::string> present;
    for (auto it = std::filesystem::recursive_directory_iterator(packFolder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // generic_string() writes forward slashes on each platform, so the paths compare equal to
        // the "file" values in the JSON.
        if (it->is_regular_file())
            present.insert(std::filesystem::relative(it->path(), packFolder).generic_string());
    }
    if (ec) {
        error = "cannot list " + packFolder.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Erasing the list's own name does two jobs: the count tells whether it exists, and the
    // closing loop won't demand that it list itself.
    const bool hasSidecar = present.erase(kSidecarName) > 0;
    if (!hasSidecar) {
        if (present.empty())
            return entries;
        error =
            (packFolder / kSidecarName).string() + " is missing but " + packFolder.string() + " has files";
        return std::nullopt;
    }

    auto bytes = engine::content::ReadFileBytes(packFolder / kSidecarName, 4 << 20, error);
    if (!bytes)
        return std::nullopt;
    Json document;
    try {
        document = Json::parse(bytes->begin(), bytes->end());
    } catch (const Json::exception& e) {
        error = std::string(kSidecarName) + " is not JSON: " + e.what();
        return std::nullopt;
    }
    if (!document.is_object() || !document.contains("entries") || !document["entries"].is_array()) {
        error = std::string(kSidecarName) + " has no \"entries\" list";
        return std::nullopt;
    }
    std::set<std::string> listed;
    for (std::size_t i = 0; i < document["entries"].size(); ++i) {
        SidecarEntry entry;
        std::string problem;
        if (!ReadEntry(document["entries"][i], entry, problem)) {
            error = std::string(kSidecarName) + ": entry " + std::to_string(i) + ": " + problem;
            return std::nullopt;
        }
        if (!present.contains(entry.file)) {
            error = std::string(kSidecarName) + ": entry " + std::to_string(i) + ": no file \"" + entry.file +
                    "\"";
            return std::nullopt;
        }
        // Several entries may share one file: the set keeps its path once, while the vector keeps
        // each entry.
        listed.insert(entry.file);
        entries.push_back(std::move(entry));
    }
    // The set is sorted, so with several unlisted files the message names the same one on each
    // run.
    for (const auto& file : present) {
        if (!listed.contains(file)) {
            error = (packFolder / file).string() + " is not listed in " + kSidecarName;
            return std::nullopt;
        }
    }
    return entries;
}

}  // namespace contentgen

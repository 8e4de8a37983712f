/*
 * Turns content manifest JSON into checked entries and back, and looks entries up by key or label.
 * Load reads the file's bytes and hands them to Parse, which uses ReadEntry for the JSON shape of
 * an entry and Add for its values; code that builds a manifest itself goes through the same Add.
 * Add keeps two members in step: the entry list, which holds the order, and an index from key to
 * position in that list. ToJson and Save walk the list, so a written manifest keeps the order of
 * adding.
 */
#include "engine/content/Manifest.h"

#include "engine/content/FileBytes.h"
#include "engine/crypto/Hash.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <utility>

namespace engine::content {
namespace {

using Json = nlohmann::json;

// A manifest lists a few thousand keys at most; anything far larger is not one.
constexpr std::uint64_t kMaxManifestBytes = 32ull * 1024 * 1024;

// Both name lookups scan this table. A new ContentType needs a row here and a larger array size;
// without the row its name can't be parsed and ContentTypeName writes it as "data".
constexpr std::array<std::pair<ContentType, std::string_view>, 7> kTypeNames{{
    {ContentType::Text, "text"},
    {ContentType::Data, "data"},
    {ContentType::Sprite, "sprite"},
    {ContentType::Template, "template"},
    {ContentType::Scene, "scene"},
    {ContentType::SoundBank, "soundbank"},
    {ContentType::Video, "video"},
}};

bool HasControlCharacter(std::string_view text) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
    // compare below 0x20 and get non-ASCII keys refused.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// Gives the digest in lower case, or nothing unless it is exactly 64 hex digits. Describes
// compares digests as plain strings, so upper-case digits left as they are would never match.
std::optional<std::string> NormalisedSha256(std::string_view hex) {
    if (hex.size() != 64)
        return std::nullopt;
    std::string lower(hex);
    for (char& c : lower) {
        // 'B' becomes 66 - 65 + 97 = 98, which is 'b'. The digit test below runs on the converted
        // character, so it needs just the lower-case range.
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    }
    return lower;
}

// Checks the parts of an entry that do not depend on the rest of the manifest; empty result = valid.
std::string EntryProblem(ManifestEntry& entry) {
    if (entry.key.empty())
        return "empty key";
    if (HasControlCharacter(entry.key))
        return "key has a control character";
    if (!IsSafePackFile(entry.file))
        return "file \"" + entry.file + "\" is not a plain relative path in the pack";
    for (const auto& label : entry.labels) {
        if (label.empty() || HasControlCharacter(label))
            return "invalid label \"" + label + "\"";
    }
    // The hash comes last and is the one field this check rewrites, so an entry refused for
    // another reason keeps its text as given.
    auto hash = NormalisedSha256(entry.sha256);
    if (!hash)
        return "sha256 is not 64 hex digits";
    entry.sha256 = std::move(*hash);
    return {};
}

// On failure `out` keeps its old value and `problem` says why. An empty string passes here;
// callers that need text check for it themselves.
bool ReadString(const Json& object, const char* field, std::string& out, std::string& problem) {
    auto it = object.find(field);
    if (it == object.end()) {
        problem = std::string("missing \"") + field + "\"";
        return false;
    }
    if (!it->is_string()) {
        problem = std::string("\"") + field + "\" is not a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Checks only that fields are present and have the right JSON type. Empty keys, bad paths,
// malformed hashes and duplicates are left to Add. On failure `entry` may be half filled, so the
// caller has to drop it.
bool ReadEntry(const Json& item, ManifestEntry& entry, std::string& problem) {
    if (!item.is_object()) {
        problem = "not an object";
        return false;
    }
    std::string typeName;
    if (!ReadString(item, "key", entry.key, problem) || !ReadString(item, "type", typeName, problem) ||
        !ReadString(item, "file", entry.file, problem) ||
        !ReadString(item, "sha256", entry.sha256, problem)) {
        return false;
    }
    auto type = ContentTypeFromName(typeName);
    if (!type) {
        problem = "unknown type \"" + typeName + "\"";
        return false;
    }
    entry.type = *type;

    auto size = item.find("size");
    if (size == item.end()) {
        problem = "missing \"size\"";
        return false;
    }
    // The JSON parser stores 12 as unsigned, -1 as signed and 12.0 as floating point, so the last
    // two are refused instead of being converted.
    if (!size->is_number_unsigned()) {
        problem = "\"size\" is not a non-negative integer";
        return false;
    }
    entry.size = size->get<std::uint64_t>();

    // Labels are optional: without the field the entry simply has none, but a field of the wrong
    // type fails the entry.
    auto labels = item.find("labels");
    if (labels != item.end()) {
        if (!labels->is_array()) {
            problem = "\"labels\" is not a list";
            return false;
        }
        for (const auto& label : *labels) {
            if (!label.is_string()) {
                problem = "a label is not a string";
                return false;
            }
            entry.labels.push_back(label.get<std::string>());
        }
    }
    return true;
}

}  // namespace

std::string_view ContentTypeName(ContentType type) {
    for (const auto& [value, name] : kTypeNames) {
        if (value == type)
            return name;
    }
    return "data";
}

std::optional<ContentType> ContentTypeFromName(std::string_view name) {
    for (const auto& [value, typeName] : kTypeNames) {
        if (typeName == name)
            return value;
    }
    return std::nullopt;
}

bool IsSafePackFile(std::string_view file) {
    if (file.empty() || file.front() == '/' || HasControlCharacter(file))
        return false;
    if (file.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The bound is <= so that a trailing slash is caught. For "a/" the second round starts at 2,
    // equal to the size, and finds an empty segment. For "a/b" the segments are "a" and "b", then
    // start becomes 4 and the loop ends.
    while (start <= file.size()) {
        std::size_t end = file.find('/', start);
        if (end == std::string_view::npos)
            end = file.size();
        auto segment = file.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// Computes size and hash but validates nothing; a bad key or file name shows up when the entry is
// passed to Add.
ManifestEntry ManifestEntry::Describing(std::string key, ContentType type, std::string file,
                                        std::vector<std::string> labels,
                                        std::span<const std::uint8_t> bytes) {
    ManifestEntry entry;
    entry.key = std::move(key);
    entry.type = type;
    entry.file = std::move(file);
    entry.labels = std::move(labels);
    entry.size = bytes.size();
    entry.sha256 = crypto::Sha256Hex(bytes);
    return entry;
}

bool ManifestEntry::HasLabel(std::string_view label) const {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

bool ManifestEntry::Describes(std::span<const std::uint8_t> bytes) const {
    // The size is compared first, so data of the wrong length is refused without hashing it.
    return bytes.size() == size && crypto::Sha256Hex(bytes) == sha256;
}

// `error` is written only on failure. The manifest is built locally and returned only when every
// entry was accepted, so callers never see a partial one.
std::optional<Manifest> Manifest::Parse(std::string_view json, std::string& error) {
    Json document;
    try {
        document = Json::parse(json);
    } catch (const Json::exception& e) {
        error = std::string("manifest is not JSON: ") + e.what();
        return std::nullopt;
    }
    if (!document.is_object()) {
        error = "manifest is not a JSON object";
        return std::nullopt;
    }
    Manifest manifest;
    std::string problem;
    if (!ReadString(document, "version", manifest.version_, problem)) {
        error = "manifest: " + problem;
        return std::nullopt;
    }
    // A manifest built in code therefore needs SetVersion before it is written, or Parse won't
    // read the result.
    if (manifest.version_.empty()) {
        error = "manifest: empty \"version\"";
        return std::nullopt;
    }
    auto entries = document.find("entries");
    if (entries == document.end() || !entries->is_array()) {
        error = "manifest: \"entries\" is missing or not a list";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < entries->size(); ++i) {
        ManifestEntry entry;
        // Add runs only if ReadEntry succeeded, and both report through `problem`. The index in
        // the message counts from 0, so "entry 2" is the third in the list.
        if (!ReadEntry((*entries)[i], entry, problem) || !manifest.Add(std::move(entry), problem)) {
            error = "manifest: entry " + std::to_string(i) + ": " + problem;
            return std::nullopt;
        }
    }
    return manifest;
}

std::optional<Manifest> Manifest::Load(const std::filesystem::path& path, std::string& error) {
    auto bytes = ReadFileBytes(path, kMaxManifestBytes, error);
    if (!bytes)
        return std::nullopt;
    // The view borrows the buffer, which lives until Parse has returned; the manifest holds its
    // own strings.
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error);
}

std::string Manifest::ToJson() const {
    // Field order as documented, so the written file reads naturally.
    using Ordered = nlohmann::ordered_json;
    Ordered entries = Ordered::array();
    for (const auto& entry : entries_) {
        entries.push_back(Ordered{{"key", entry.key},
                                  {"type", ContentTypeName(entry.type)},
                                  {"file", entry.file},
                                  {"labels", entry.labels},
                                  {"size", entry.size},
                                  {"sha256", entry.sha256}});
    }
    // A replaced byte becomes U+FFFD in the file, so a key with bad UTF-8 reads back as a
    // different key from the one in memory.
    Ordered document{{"version", version_}, {"entries", std::move(entries)}};
    // Replacing bad UTF-8 keeps a key added from code from throwing here.
    return document.dump(2, ' ', false, Ordered::error_handler_t::replace) + "\n";
}

bool Manifest::Save(const std::filesystem::path& path, std::string& error) const {
    const std::string text = ToJson();
    return WriteFileBytes(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error);
}

bool Manifest::Add(ManifestEntry entry, std::string& error) {
    std::string problem = EntryProblem(entry);
    if (!problem.empty()) {
        error = "key \"" + entry.key + "\": " + problem;
        return false;
    }
    // Keys are compared byte for byte, so "Menu" and "menu" are two keys.
    if (indexByKey_.contains(entry.key)) {
        error = "duplicate key \"" + entry.key + "\"";
        return false;
    }
    // The size before push_back is the position the entry is about to get. The key must be indexed
    // before the entry is moved from. Positions are stored, not pointers, because the vector may
    // reallocate as it grows.
    indexByKey_.emplace(entry.key, entries_.size());
    entries_.push_back(std::move(entry));
    return true;
}

const ManifestEntry* Manifest::Find(std::string_view key) const {
    // The map's transparent comparison takes the string_view directly, so a lookup builds no
    // temporary string.
    auto it = indexByKey_.find(key);
    return it == indexByKey_.end() ? nullptr : &entries_[it->second];
}

// Scans every entry, as labels have no index, and returns an empty list when nothing matches.
std::vector<const ManifestEntry*> Manifest::FindByLabel(std::string_view label) const {
    std::vector<const ManifestEntry*> found;
    for (const auto& entry : entries_) {
        if (entry.HasLabel(label))
            found.push_back(&entry);
    }
    return found;
}

}  // namespace engine::content

#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::content {

// What a content key loads as.
enum class ContentType { Text, Data, Sprite, Template, Scene, SoundBank, Video };

// The manifest's names: "text", "data", "sprite", "template", "scene", "soundbank", "video".
std::string_view ContentTypeName(ContentType type);
std::optional<ContentType> ContentTypeFromName(std::string_view name);

// A file name inside a pack: relative, "/"-separated, no empty, "." or ".." segment, no backslash and no
// control character, so that joining it under the pack folder can never leave that folder.
bool IsSafePackFile(std::string_view file);

struct ManifestEntry {
    std::string key;
    ContentType type = ContentType::Data;
    std::string file;
    std::vector<std::string> labels;
    std::uint64_t size = 0;
    std::string sha256;  // lower-case hex

    // An entry for `bytes` as they will be stored: their size and SHA-256.
    static ManifestEntry Describing(std::string key, ContentType type, std::string file,
                                    std::vector<std::string> labels, std::span<const std::uint8_t> bytes);

    bool HasLabel(std::string_view label) const;
    // True when `bytes` have this entry's size and hash: the check of a downloaded or cached file.
    bool Describes(std::span<const std::uint8_t> bytes) const;
};

// The content manifest: the catalogue version and, per key, what it is and which file of the pack holds it.
// Callers find a key's file here and never build a path from the key. Read it at start-up or when a
// download completes; lookups are cheap and may happen in any phase of the frame.
//
// JSON form:
//   { "version": "<text>",
//     "entries": [ { "key": "<text>", "type": "<type name>", "file": "<pack file>",
//                    "labels": ["<text>", ...], "size": <bytes>, "sha256": "<64 hex digits>" }, ... ] }
// Unknown fields are ignored so that later writers may add some.
class Manifest {
public:
    // Reads a manifest; a broken document or any invalid entry fails the whole manifest with a reason.
    static std::optional<Manifest> Parse(std::string_view json, std::string& error);
    static std::optional<Manifest> Load(const std::filesystem::path& path, std::string& error);

    std::string ToJson() const;
    bool Save(const std::filesystem::path& path, std::string& error) const;

    const std::string& Version() const { return version_; }
    void SetVersion(std::string version) { version_ = std::move(version); }

    // Adds an entry after the same checks as Parse (valid file, known hash form, key not yet present).
    bool Add(ManifestEntry entry, std::string& error);

    // Pointers stay valid until the next Add.
    const ManifestEntry* Find(std::string_view key) const;
    // Entries carrying `label`, in manifest order.
    std::vector<const ManifestEntry*> FindByLabel(std::string_view label) const;
    const std::vector<ManifestEntry>& Entries() const { return entries_; }

private:
    std::string version_;
    std::vector<ManifestEntry> entries_;
    std::map<std::string, std::size_t, std::less<>> indexByKey_;
};

}  // namespace engine::content

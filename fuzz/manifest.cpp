/*
 * Parses the fuzzer's bytes as a pack manifest and, when it is accepted, checks each entry's path,
 * key, hash and labels. The lookups by key and by label must agree with the entry list. The
 * manifest is then written as JSON and parsed again, and the copy must match the first one entry
 * by entry.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/content/Manifest.h"
#include "fuzz/FuzzContract.h"

using engine::content::Manifest;
using engine::content::ManifestEntry;
using engine::fuzz::Require;

namespace {

// True for an empty text, so the caller tests the length of 64 itself.
bool IsLowerHex(std::string_view text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

bool SameEntry(const ManifestEntry& a, const ManifestEntry& b) {
    return a.key == b.key && a.type == b.type && a.file == b.file && a.labels == b.labels &&
           a.size == b.size && a.sha256 == b.sha256;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto manifest = Manifest::Parse(json, error);
    if (!manifest) {
        Require(!error.empty(), "a refused manifest says why");
        return 0;
    }
    Require(!manifest->Version().empty(), "a manifest has a version");
    for (const ManifestEntry& entry : manifest->Entries()) {
        Require(engine::content::IsSafePackFile(entry.file), "every file is a safe path inside the pack");
        Require(!entry.key.empty(), "no entry has an empty key");
        // Compares addresses, not contents: if two entries shared a key, Find could return only
        // one of them and the check would fail on the other.
        Require(manifest->Find(entry.key) == &entry, "each key finds its own entry");
        Require(entry.sha256.size() == 64 && IsLowerHex(entry.sha256), "hashes are 64 lower-case hex digits");
        for (const std::string& label : entry.labels) {
            Require(!label.empty(), "no label is empty");
            Require(!manifest->FindByLabel(label).empty(), "a label finds the entries carrying it");
        }
    }

    // A manifest we accepted is one we can write and read back unchanged.
    const auto again = Manifest::Parse(manifest->ToJson(), error);
    Require(again.has_value(), "a written manifest reads back");
    Require(again->Version() == manifest->Version(), "the version survives writing");
    // Must come before the loop, which uses the copy's count to index both lists.
    Require(again->Entries().size() == manifest->Entries().size(), "every entry survives writing");
    for (std::size_t i = 0; i < again->Entries().size(); ++i)
        Require(SameEntry(again->Entries()[i], manifest->Entries()[i]), "entries survive writing unchanged");
    return 0;
}

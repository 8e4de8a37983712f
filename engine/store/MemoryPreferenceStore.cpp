/*
 * Serves the preference interface from one ordered map, with no file behind it, so neither a write
 * nor a delete has a failure to report and both return true.
 */
#include "engine/store/MemoryPreferenceStore.h"

namespace engine {

bool MemoryPreferenceStore::SetString(std::string_view name, std::string_view value) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        entries_.emplace(std::string(name), std::string(value));
    } else {
        it->second.assign(value);
    }
    return true;
}

std::optional<std::string> MemoryPreferenceStore::GetString(std::string_view name) const {
    auto it = entries_.find(name);
    if (it == entries_.end())
        return std::nullopt;
    // The caller gets a copy, so a later write or delete of the name cannot change it.
    return it->second;
}

bool MemoryPreferenceStore::HasKey(std::string_view name) const {
    return entries_.find(name) != entries_.end();
}

bool MemoryPreferenceStore::DeleteKey(std::string_view name) {
    auto it = entries_.find(name);
    if (it != entries_.end())
        entries_.erase(it);
    return true;
}

}  // namespace engine

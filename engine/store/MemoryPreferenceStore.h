#pragma once

#include <map>
#include <string>

#include "engine/store/IPreferenceStore.h"

namespace engine {

// A preference store that keeps everything in memory, for tests and runs that must leave no trace.
class MemoryPreferenceStore final : public IPreferenceStore {
public:
    bool SetString(std::string_view name, std::string_view value) override;
    std::optional<std::string> GetString(std::string_view name) const override;
    bool HasKey(std::string_view name) const override;
    bool DeleteKey(std::string_view name) override;

    // Every stored name and value, for tests that check what reaches the store.
    const std::map<std::string, std::string, std::less<>>& Entries() const { return entries_; }

private:
    std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace engine

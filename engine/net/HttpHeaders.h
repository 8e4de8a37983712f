#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

// Header names compare without regard to ASCII case, as HTTP defines them.
bool HeaderNameEquals(std::string_view a, std::string_view b);

// An ordered list of HTTP headers; names keep the case they were given, lookups ignore it.
class HttpHeaders {
public:
    using Entry = std::pair<std::string, std::string>;

    // Appends, keeping any header of the same name.
    void Add(std::string name, std::string value);
    // Replaces every header of that name with one entry.
    void Set(std::string name, std::string value);
    void Remove(std::string_view name);

    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    // The first value of that name, or null.
    const std::string* Find(std::string_view name) const;
    // The first value of that name, or the empty text when absent.
    std::string Get(std::string_view name) const;

    const std::vector<Entry>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace engine::net

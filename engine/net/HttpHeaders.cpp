/*
 * Keeps headers in a plain list and finds them by linear search, with one case-blind comparison
 * behind every lookup and removal.
 */
#include "engine/net/HttpHeaders.h"

#include <algorithm>

namespace engine::net {
namespace {

// Works on ASCII letters alone, independent of the locale; other bytes pass through unchanged.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool HeaderNameEquals(std::string_view a, std::string_view b) {
    // The size test must come first, since std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

void HttpHeaders::Add(std::string name, std::string value) {
    entries_.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::Set(std::string name, std::string value) {
    // Removal needs the name before Add moves it. The new entry lands at the end, not in the old
    // one's place.
    Remove(name);
    Add(std::move(name), std::move(value));
}

void HttpHeaders::Remove(std::string_view name) {
    std::erase_if(entries_, [&](const Entry& e) { return HeaderNameEquals(e.first, name); });
}

// The pointer refers into entries_, so any later change to the list may invalidate it.
const std::string* HttpHeaders::Find(std::string_view name) const {
    for (const Entry& e : entries_) {
        if (HeaderNameEquals(e.first, name))
            return &e.second;
    }
    return nullptr;
}

std::string HttpHeaders::Get(std::string_view name) const {
    const std::string* value = Find(name);
    return value ? *value : std::string();
}

}  // namespace engine::net

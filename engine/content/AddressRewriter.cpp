/*
 * Passes web addresses through the installed function and keeps the answers in a map. Set empties
 * that map, because answers from the former function no longer apply.
 */
#include "engine/content/AddressRewriter.h"

namespace engine::content {

void AddressRewriter::Set(AddressRewrite rewrite) {
    rewrite_ = std::move(rewrite);
    cache_.clear();
}

std::string AddressRewriter::Apply(const std::string& address) {
    if (!rewrite_ || !address.starts_with("http"))
        return address;
    auto it = cache_.find(address);
    if (it != cache_.end())
        return it->second;
    std::string rewritten = rewrite_(address);
    cache_.emplace(address, rewritten);
    return rewritten;
}

}  // namespace engine::content

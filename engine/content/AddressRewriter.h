#pragma once

#include <map>
#include <string>

#include "engine/content/IContentService.h"

namespace engine::content {

// The address-rewrite hook of a content service: addresses beginning with "http" go through the
// installed function once each; the result is remembered until Flush. Other addresses (local files)
// and all addresses while no function is installed pass unchanged.
class AddressRewriter {
public:
    void Set(AddressRewrite rewrite);
    void Flush() { cache_.clear(); }
    std::string Apply(const std::string& address);
    std::size_t CachedCount() const { return cache_.size(); }

private:
    AddressRewrite rewrite_;
    std::map<std::string, std::string> cache_;
};

}  // namespace engine::content

#pragma once

#include <cstdint>
#include <vector>

#include "engine/net/HttpClient.h"

namespace engine::net {

// Finished requests waiting for their callbacks. Deliver runs only what was queued before it began,
// and a request cancelled by an earlier callback of the same Deliver is skipped.
class CompletionQueue {
public:
    void Push(std::uint64_t id, HttpCallback callback, HttpResponse response);
    // True when the request was waiting here; its callback will not run.
    bool Cancel(std::uint64_t id);
    bool Contains(std::uint64_t id) const;
    // Does nothing when called from one of its own callbacks.
    void Deliver();

private:
    struct Item {
        std::uint64_t id = 0;
        HttpCallback callback;
        HttpResponse response;
    };
    static bool CancelIn(std::vector<Item>& items, std::uint64_t id);
    static bool ContainsIn(const std::vector<Item>& items, std::uint64_t id);

    std::vector<Item> waiting_;
    std::vector<Item> delivering_;
    bool inDeliver_ = false;
};

}  // namespace engine::net

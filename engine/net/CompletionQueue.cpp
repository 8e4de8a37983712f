/*
 * Holds finished requests until Deliver hands each response to its callback. Push fills waiting_;
 * Deliver moves that list to delivering_ and works through it, so results pushed by a callback
 * wait for the next call. An empty callback marks an entry as cancelled or already run, which is
 * why Cancel and Contains test it as well as the id.
 */
#include "engine/net/CompletionQueue.h"

#include <utility>

namespace engine::net {

void CompletionQueue::Push(std::uint64_t id, HttpCallback callback, HttpResponse response) {
    waiting_.push_back(Item{id, std::move(callback), std::move(response)});
}

bool CompletionQueue::CancelIn(std::vector<Item>& items, std::uint64_t id) {
    for (Item& item : items) {
        if (item.id == id && item.callback) {
            item.callback = nullptr;
            return true;
        }
    }
    return false;
}

bool CompletionQueue::ContainsIn(const std::vector<Item>& items, std::uint64_t id) {
    for (const Item& item : items) {
        if (item.id == id && item.callback)
            return true;
    }
    return false;
}

bool CompletionQueue::Cancel(std::uint64_t id) {
    // Both lists are searched, since a callback may cancel a request later in the running
    // delivery.
    const bool inDelivery = CancelIn(delivering_, id);
    return CancelIn(waiting_, id) || inDelivery;
}

bool CompletionQueue::Contains(std::uint64_t id) const {
    return ContainsIn(waiting_, id) || ContainsIn(delivering_, id);
}

void CompletionQueue::Deliver() {
    if (inDeliver_)
        return;
    inDeliver_ = true;
    delivering_ = std::move(waiting_);
    waiting_.clear();
    std::size_t next = 0;
    // Should a callback throw, the ones not yet run go back to wait for the next Deliver.
    struct Done {
        CompletionQueue& queue;
        std::size_t& next;
        // Keeps the order: with 1, 2, 3 queued, if 2 throws after pushing 4, waiting_ becomes 3,
        // 4.
        ~Done() {
            std::vector<Item> rest;
            for (std::size_t i = next; i < queue.delivering_.size(); ++i) {
                if (queue.delivering_[i].callback)
                    rest.push_back(std::move(queue.delivering_[i]));
            }
            for (Item& item : queue.waiting_)
                rest.push_back(std::move(item));
            queue.waiting_ = std::move(rest);
            queue.delivering_.clear();
            queue.inDeliver_ = false;
        }
    } done{*this, next};
    // Indexing, not iterators: callbacks may cancel entries but never add to this list.
    while (next < delivering_.size()) {
        // next moves on before the call, so a callback that throws is not run again.
        Item& item = delivering_[next++];
        if (!item.callback)
            continue;
        HttpCallback callback = std::move(item.callback);
        // Cleared before the call, so the request no longer counts as waiting inside its own
        // callback.
        item.callback = nullptr;
        callback(std::move(item.response));
    }
}

}  // namespace engine::net

#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of callbacks bound by a scene builder (button clicks, animation ends, tween events).
// Invoking calls a snapshot, so a listener may add or clear listeners safely.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) {
        if (listener)
            listeners_.push_back(std::move(listener));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    bool Empty() const { return listeners_.empty(); }
    std::size_t Count() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        auto snapshot = listeners_;
        for (auto& listener : snapshot)
            listener(args...);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace engine

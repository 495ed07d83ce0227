#pragma once
// A UI event: a list of listeners called in the order they were added.
// Listeners added or removed while the event runs take effect from the next
// Invoke.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerId AddListener(Listener listener) {
        listeners_.emplace_back(++next_, std::move(listener));
        return next_;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) {
        auto snapshot = listeners_;
        for (auto& [id, fn] : snapshot)
            if (fn) fn(args...);
    }

private:
    std::vector<std::pair<ListenerId, Listener>> listeners_;  // In the order added.
    ListenerId next_ = 0;                                     // Last id handed out.
};

}  // namespace engine

#pragma once
// A map from name to value that keeps the order in which names were first
// added, so tables written back to disk come out in a stable order.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace boot {

template <class V>
class OrderedMap {
public:
    using Item = std::pair<std::string, V>;

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    bool contains(std::string_view key) const { return index_.contains(std::string(key)); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }

    V* Find(std::string_view key) {
        auto it = index_.find(std::string(key));
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    const V* Find(std::string_view key) const { return const_cast<OrderedMap*>(this)->Find(key); }

    // Adds the pair when the key is new; returns false (and keeps the old
    // value) otherwise.
    bool TryAdd(std::string key, V value) {
        if (index_.contains(key)) return false;
        index_.emplace(key, items_.size());
        items_.emplace_back(std::move(key), std::move(value));
        return true;
    }
    // Adds or replaces, keeping the place of an existing key.
    void Set(std::string key, V value) {
        if (V* v = Find(key))
            *v = std::move(value);
        else
            TryAdd(std::move(key), std::move(value));
    }
    bool Remove(std::string_view key) {
        auto it = index_.find(std::string(key));
        if (it == index_.end()) return false;
        std::size_t at = it->second;
        index_.erase(it);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
        for (auto& [k, i] : index_)
            if (i > at) --i;
        return true;
    }
    void clear() {
        items_.clear();
        index_.clear();
    }

private:
    std::vector<Item> items_;                             // In first-added order.
    std::unordered_map<std::string, std::size_t> index_;  // Key -> place in items_.
};

}  // namespace boot

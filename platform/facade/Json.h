#pragma once
// The one JSON type of the platform layer and the insertion-ordered maps
// that stand for "table of key to text" and "map from text to value".
// Member order is part of the envelope format, so every object keeps the
// order in which its members were set.

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Platform {

using Json = nlohmann::ordered_json;

// A small map that enumerates in insertion order; setting a key that is
// already present replaces its value in place.
template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) {
        for (const auto& e : entries)
            Set(e.first, e.second);
    }

    void Set(const std::string& key, V value) {
        for (auto& e : entries_)
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        entries_.emplace_back(key, std::move(value));
    }
    const V* Find(const std::string& key) const {
        for (const auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;  // Entries in insertion order.
};

using TextMap = OrderedMap<std::string>;  // Table of key to text.
using ValueMap = OrderedMap<Json>;        // Map from text to value.

// The JSON text of a value, for an envelope or a log line. Text that is not
// valid UTF-8 (a file name, an error that quotes the bytes it met) is
// written with U+FFFD for each bad sequence: writing never throws on text.
template <class J>
std::string JsonText(const J& value) {
    return value.dump(-1, ' ', false, J::error_handler_t::replace);
}

// The map as a JSON object, members in the map's order.
template <class V>
Json ToJsonObject(const OrderedMap<V>& map) {
    Json object = Json::object();
    for (const auto& [key, value] : map)
        object[key] = value;
    return object;
}

}  // namespace Platform

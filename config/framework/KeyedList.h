#pragma once
// The insertion-ordered map of the configuration tables: rows found by key
// through the hash map and listed in stream order through the two lists,
// at the cost of holding keys and values twice.
//
// Keys compare with their own equality and hash: exact (letter case
// counting) for strings, by value for integers, and by Equals and
// GetHashCode for the key classes of composite keys.
//
// A key added twice raises DuplicateKeyError and leaves all three
// containers as they were, so Map, OrderedKeys and OrderedValues always
// list the same pairs.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/framework/ValueText.h"

namespace Config {

class DuplicateKeyError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

template <class TKey>
struct KeyHash {
    std::size_t operator()(const TKey& key) const {
        if constexpr (requires { key.GetHashCode(); })
            return static_cast<std::size_t>(key.GetHashCode());
        else
            return std::hash<TKey>{}(key);
    }
};

template <class TKey>
struct KeyEqual {
    bool operator()(const TKey& a, const TKey& b) const {
        if constexpr (requires { a.Equals(b); })
            return a.Equals(b);
        else
            return a == b;
    }
};

template <class TKey, class TValue>
class KeyedList {
public:
    using MapType = std::unordered_map<TKey, TValue, KeyHash<TKey>, KeyEqual<TKey>>;

    // Adds one pair at the end. The map takes the pair first (one hash per
    // key), so a duplicate changes nothing.
    void Add(const TKey& key, const TValue& value) {
        if (!Map.try_emplace(key, value).second)
            throw DuplicateKeyError("An item with the same key has already been added. Key: " + ValueText(key));
        OrderedKeys.push_back(key);
        OrderedValues.push_back(value);
    }

    // Room for n pairs in all three containers.
    void Reserve(std::size_t n) {
        Map.reserve(n);
        OrderedKeys.reserve(n);
        OrderedValues.reserve(n);
    }

    // True and the value when the map holds the key; false and the empty
    // value (null, or 0 for numbers) otherwise.
    bool TryGetValue(const TKey& key, TValue& val) const {
        const auto it = Map.find(key);
        if (it == Map.end()) {
            val = TValue{};
            return false;
        }
        val = it->second;
        return true;
    }

    // "{" + key "=" value per pair in insertion order, joined by ", " + "}".
    std::string ToString() const {
        std::string out = "{";
        for (std::size_t i = 0; i < OrderedKeys.size(); ++i) {
            if (i) out += ", ";
            out += ValueText(OrderedKeys[i]);
            out += "=";
            out += ValueText(OrderedValues[i]);
        }
        out += "}";
        return out;
    }

    std::vector<TKey> OrderedKeys;      // Keys in the order they were added.
    std::vector<TValue> OrderedValues;  // Values in the same order.
    MapType Map;                        // Key to value.
};

}  // namespace Config

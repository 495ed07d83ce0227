#pragma once
// The maps behind a table's key index: rows by key, each key once.
//
// Integer and string keys go into an open-addressed table with linear
// probing, kept at most half full: a lookup is one multiply and, for a hit,
// usually one slot, where a node map would chase a bucket and a node. A
// string key's slot keeps the key's hash, so a probe compares text only
// when the hashes agree, and the text it compares is the map's own copy,
// packed with the other keys: references into a large table then touch a
// few megabytes of keys rather than rows spread over the heap. Keys of
// other types (the key classes of composite keys, with their own Equals and
// GetHashCode) use the hashed node map of KeyedList.
//
// Only lookups depend on the layout: the order of rows is kept by the index
// that owns the map.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "config/framework/KeyedList.h"

namespace Config {

template <class Key>
inline constexpr bool kFlatRowKey = std::is_integral_v<Key> || std::is_same_v<Key, std::string_view>;

// Open-addressed map of integer or string-view keys to row pointers.
template <class Key, class Row>
class FlatRowMap {
    static_assert(kFlatRowKey<Key>);
    static constexpr bool kString = std::is_same_v<Key, std::string_view>;

public:
    // Room for n keys without growing.
    void reserve(std::size_t n) {
        if (n > slots_.size() / 2) Rehash(CapacityFor(n));
    }

    // False, and nothing changed, when the key is present.
    bool Insert(const Key& key, const Row* row) {
        if (size_ + 1 > slots_.size() / 2) Rehash(CapacityFor(size_ + 1));
        const std::uint64_t h = Hash(key);
        for (std::size_t i = Home(h);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (!s.row) {
                Fill(s, key, h, row);
                ++size_;
                return true;
            }
            if (Same(s, key, h)) return false;
        }
    }

    // The row of the key, or null.
    const Row* Find(const Key& key) const {
        if (size_ == 0) return nullptr;
        const std::uint64_t h = Hash(key);
        for (std::size_t i = Home(h);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.row) return nullptr;
            if (Same(s, key, h)) return s.row;
        }
    }

private:
    struct IntSlot {
        Key key{};
        const Row* row = nullptr;  // Null: the slot is free.
    };
    struct StringSlot {
        std::uint64_t hash = 0;
        std::size_t offset = 0;    // The key's text in text_.
        std::size_t size = 0;
        const Row* row = nullptr;  // Null: the slot is free.
    };
    using Slot = std::conditional_t<kString, StringSlot, IntSlot>;

    // Fibonacci hashing: the top bits of the product pick the home slot, so
    // keys in steps (ids by tens, by thousands) spread over the table.
    static constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

    static std::uint64_t Hash(const Key& key) {
        if constexpr (kString)
            return std::hash<std::string_view>{}(key);
        else
            return static_cast<std::uint64_t>(key);
    }
    std::size_t Home(std::uint64_t h) const { return static_cast<std::size_t>((h * kMultiplier) >> shift_); }
    bool Same(const Slot& s, const Key& key, std::uint64_t h) const {
        if constexpr (kString)
            return s.hash == h && s.size == key.size() && std::string_view(text_.data() + s.offset, s.size) == key;
        else
            return s.key == key;
    }
    void Fill(Slot& s, const Key& key, std::uint64_t h, const Row* row) {
        if constexpr (kString) {
            s.hash = h;
            s.offset = text_.size();
            s.size = key.size();
            text_.insert(text_.end(), key.begin(), key.end());
        } else {
            (void)h;
            s.key = key;
        }
        s.row = row;
    }
    // The smallest power of two of at least 16 slots that holds n keys half full.
    static std::size_t CapacityFor(std::size_t n) { return std::bit_ceil(std::max<std::size_t>(16, n * 2)); }

    void Rehash(std::size_t capacity) {
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        mask_ = capacity - 1;
        shift_ = 64 - std::countr_zero(capacity);
        for (const Slot& s : old) {
            if (!s.row) continue;
            std::size_t i = Home(HashOf(s));
            while (slots_[i].row)
                i = (i + 1) & mask_;
            slots_[i] = s;
        }
    }
    static std::uint64_t HashOf(const Slot& s) {
        if constexpr (kString)
            return s.hash;
        else
            return Hash(s.key);
    }

    std::vector<Slot> slots_;  // A power of two of them, or none.
    std::vector<char> text_;   // String keys: their text, one after the other.
    std::size_t size_ = 0;     // Keys held.
    std::size_t mask_ = 0;     // slots_.size() - 1.
    int shift_ = 64;           // 64 - log2(slots_.size()).
};

// The same interface over KeyedList's hashed node map, for key classes.
template <class Key, class Row>
class HashedRowMap {
public:
    void reserve(std::size_t n) { map_.reserve(n); }
    bool Insert(const Key& key, const Row* row) { return map_.try_emplace(key, row).second; }
    const Row* Find(const Key& key) const {
        const auto it = map_.find(key);
        return it == map_.end() ? nullptr : it->second;
    }

private:
    typename KeyedList<Key, const Row*>::MapType map_;
};

template <class Key, class Row>
using RowMap = std::conditional_t<kFlatRowKey<Key>, FlatRowMap<Key, Row>, HashedRowMap<Key, Row>>;

}  // namespace Config

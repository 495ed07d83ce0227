#pragma once
// The open set of the path search: an indexed binary min-heap in a one-based
// array. Each element keeps its own slot (QueueIndex, 0 = in no queue), so
// membership tests and priority updates need no search, and the element
// orders itself through HasHigherPriority / HasHigherOrEqualPriority. The
// sift rules are fixed exactly because they decide which of several equally
// good nodes the search expands first.
//
// T is the element type; the queue holds T* and never owns them. T provides
//   int QueueIndex;  bool HasHigherPriority(const T&) const;
//   bool HasHigherOrEqualPriority(const T&) const;

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace AStarPathfinding {

template <class T>
class FastPriorityQueue {
public:
    FastPriorityQueue(int initalCapacity, int maxCapacity)
        : _maxCapacity(maxCapacity),
          _nodes(static_cast<std::size_t>(std::max(initalCapacity, 0)) + 1, nullptr) {}

    int Count() const { return _numNodes; }
    int MaxSize() const { return static_cast<int>(_nodes.size()) - 1; }
    T* First() const { return _nodes[1]; }

    bool Contains(const T* node) const {
        const int i = node->QueueIndex;
        return i > 0 && i < static_cast<int>(_nodes.size()) && _nodes[static_cast<std::size_t>(i)] == node;
    }

    void Enqueue(T* node) {
        EnsureCapacity();
        if (_numNodes + 1 >= static_cast<int>(_nodes.size()))
            throw std::length_error("FastPriorityQueue is full");
        ++_numNodes;
        _nodes[static_cast<std::size_t>(_numNodes)] = node;
        node->QueueIndex = _numNodes;
        CascadeUp(node);
    }

    T* Dequeue() {
        if (_numNodes <= 0) throw std::logic_error("FastPriorityQueue is empty");
        T* result = _nodes[1];
        if (_numNodes == 1) {
            _nodes[1] = nullptr;
            _numNodes = 0;
            return result;
        }
        T* last = _nodes[static_cast<std::size_t>(_numNodes)];
        _nodes[1] = last;
        last->QueueIndex = 1;
        _nodes[static_cast<std::size_t>(_numNodes)] = nullptr;
        --_numNodes;
        CascadeDown(last);
        return result;
    }

    void UpdatePriority(T* node) { OnNodeUpdated(node); }

    void Remove(T* node) {
        if (node->QueueIndex == _numNodes) {
            _nodes[static_cast<std::size_t>(_numNodes)] = nullptr;
            --_numNodes;
            return;
        }
        T* last = _nodes[static_cast<std::size_t>(_numNodes)];
        _nodes[static_cast<std::size_t>(node->QueueIndex)] = last;
        last->QueueIndex = node->QueueIndex;
        _nodes[static_cast<std::size_t>(_numNodes)] = nullptr;
        --_numNodes;
        OnNodeUpdated(last);
    }

    void Clear() {
        std::fill(_nodes.begin() + 1, _nodes.begin() + 1 + _numNodes, nullptr);
        _numNodes = 0;
    }

    // Empties the queue and sets a new array size for the next search,
    // keeping the storage already allocated.
    void Reset(int initalCapacity, int maxCapacity) {
        Clear();
        _maxCapacity = maxCapacity;
        _nodes.resize(static_cast<std::size_t>(std::max(initalCapacity, 0)) + 1, nullptr);
    }

    // The first min(maxNodes, Count) + 1 slots are kept. The storage is
    // reused when it is large enough, so a queue reset between searches
    // stops allocating once it has grown to the largest search.
    void Resize(int maxNodes) {
        for (int i = maxNodes + 1; i <= _numNodes; ++i)
            _nodes[static_cast<std::size_t>(i)] = nullptr;
        _numNodes = std::min(_numNodes, maxNodes);
        _nodes.resize(static_cast<std::size_t>(maxNodes) + 1, nullptr);
    }

    void EnsureCapacity() {
        const int length = static_cast<int>(_nodes.size());
        if (length - _numNodes <= 2) Resize(std::min(2 * length, _maxCapacity));
    }

    // Slots 1 … Count in array order (not priority order).
    auto begin() const { return _nodes.begin() + 1; }
    auto end() const { return _nodes.begin() + 1 + _numNodes; }

    bool IsValidQueue() const {
        for (int i = 1; i < static_cast<int>(_nodes.size()); ++i) {
            const T* node = _nodes[static_cast<std::size_t>(i)];
            if (!node) continue;
            for (int child : {2 * i, 2 * i + 1}) {
                if (child < static_cast<int>(_nodes.size()) && _nodes[static_cast<std::size_t>(child)] &&
                    _nodes[static_cast<std::size_t>(child)]->HasHigherPriority(*node))
                    return false;
            }
        }
        return true;
    }

    void CascadeUp(T* node) {
        int i = node->QueueIndex;
        while (i > 1) {
            T* parent = _nodes[static_cast<std::size_t>(i / 2)];
            if (parent->HasHigherOrEqualPriority(*node)) break;
            _nodes[static_cast<std::size_t>(i)] = parent;
            parent->QueueIndex = i;
            i /= 2;
        }
        _nodes[static_cast<std::size_t>(i)] = node;
        node->QueueIndex = i;
    }

    void CascadeDown(T* node) {
        int i = node->QueueIndex;
        for (;;) {
            const int l = 2 * i;
            if (l > _numNodes) break;
            T* left = _nodes[static_cast<std::size_t>(l)];
            if (left->HasHigherPriority(*node)) {
                const int r = l + 1;
                if (r > _numNodes) {
                    Put(left, i);
                    i = l;
                    break;
                }
                T* right = _nodes[static_cast<std::size_t>(r)];
                // A tie between the children goes to the right one.
                if (left->HasHigherPriority(*right)) {
                    Put(left, i);
                    i = l;
                } else {
                    Put(right, i);
                    i = r;
                }
                continue;
            }
            const int r = l + 1;
            if (r <= _numNodes) {
                T* right = _nodes[static_cast<std::size_t>(r)];
                if (right->HasHigherPriority(*node)) {
                    Put(right, i);
                    i = r;
                    continue;
                }
            }
            break;
        }
        Put(node, i);
    }

    void OnNodeUpdated(T* node) {
        const int i = node->QueueIndex;
        if (i > 1 && node->HasHigherPriority(*_nodes[static_cast<std::size_t>(i / 2)]))
            CascadeUp(node);
        else
            CascadeDown(node);
    }

private:
    void Put(T* node, int slot) {
        _nodes[static_cast<std::size_t>(slot)] = node;
        node->QueueIndex = slot;
    }

    int _maxCapacity;        // Largest element count the array may grow to.
    int _numNodes = 0;       // Elements held.
    std::vector<T*> _nodes;  // Slot 0 unused; slots 1 … _numNodes hold the heap.
};

// The keys of the search's open set: (f, g) in lexicographic order, lower
// first, which is exactly AStarNode's priority rule (HasHigherPriority is
// key <, HasHigherOrEqualPriority is key <=).
// Costs of up to 32 bits each, packed into one word: f above g, compared once.
using PackedCostKey = std::uint64_t;
inline PackedCostKey PackCosts(std::int64_t f, std::int64_t g) {
    return static_cast<std::uint64_t>(f) << 32 | static_cast<std::uint32_t>(g);
}
// Any 64-bit costs, for searches whose sums could leave 32 bits.
struct WideCostKey {
    std::int64_t f;  // Total estimate.
    std::int64_t g;  // Cost so far; breaks ties of f.
    // Bitwise rather than short-circuit: the heap's comparisons are
    // unpredictable, and this way they compile without branches.
    friend bool operator<(const WideCostKey& a, const WideCostKey& b) {
        return (a.f < b.f) | ((a.f == b.f) & (a.g < b.g));
    }
    friend bool operator<=(const WideCostKey& a, const WideCostKey& b) { return !(b < a); }
};
inline WideCostKey WideCosts(std::int64_t f, std::int64_t g) {
    return WideCostKey{f, g};
}
inline std::int64_t CostG(PackedCostKey k) {
    return static_cast<std::uint32_t>(k);
}
inline std::int64_t CostG(const WideCostKey& k) {
    return k.g;
}

// The open set the path search runs on. It follows FastPriorityQueue's
// rules exactly (same slots, same growth, same sift steps, hence the same
// order among ties) but keeps each element's key in its slot, so a
// comparison reads only the heap array instead of two scattered nodes. With
// packed keys an entry is 16 bytes and the array starts on a cache line, so
// the two children of a slot share one line and its four grandchildren the
// next one.
// Elements are 32-bit ids with a small Payload the queue carries along
// (the search keeps a node's parent there until it is expanded); the queue
// reports every slot change to Slots, which stores it with the element
// (0 = not in the queue):
//   void operator()(std::uint32_t id, int slot);
// An element rises only above a strictly lower-priority parent.
struct NoPayload {};

template <class Slots, class Key = WideCostKey, class Payload = NoPayload>
class KeyedPriorityQueue {
public:
    struct Entry {
        Key key;           // Priority; lower comes first.
        std::uint32_t id;  // The element.
        Payload payload;   // Carried along, not compared.
    };

    explicit KeyedPriorityQueue(Slots slots = Slots()) : slots_(slots) {}

    // Empties the queue and sets the array size for the next search. The
    // storage only ever grows, so once it has reached the largest search's
    // size the queue stops allocating.
    void Reset(int initalCapacity, int maxCapacity) {
        _numNodes = 0;
        _maxCapacity = maxCapacity;
        Reserve(std::max(initalCapacity, 0) + 1);
    }
    void SetSlots(Slots slots) { slots_ = slots; }

    int Count() const { return _numNodes; }
    int MaxSize() const { return length_ - 1; }
    const Entry& First() const { return nodes_[1]; }
    const Entry& At(int slot) const { return nodes_[slot]; }

    __attribute__((always_inline)) void Enqueue(std::uint32_t id, const Key& key,
                                                const Payload& payload = Payload()) {
        if (length_ - _numNodes <= 2) Reserve(std::min(2 * length_, _maxCapacity) + 1);
        if (_numNodes + 1 >= length_) throw std::length_error("KeyedPriorityQueue is full");
        ++_numNodes;
        CascadeUp(_numNodes, Entry{key, id, payload});
    }

    Entry Dequeue() {
        if (_numNodes <= 0) throw std::logic_error("KeyedPriorityQueue is empty");
        const Entry result = nodes_[1];
        if (_numNodes == 1) {
            _numNodes = 0;
            return result;
        }
        const Entry last = nodes_[_numNodes];
        --_numNodes;
        SinkFromTop(last);
        return result;
    }

    // The element in slot has a new key (the search only lowers it).
    void UpdatePriority(int slot, const Key& key, const Payload& payload = Payload()) {
        Entry e = nodes_[slot];
        e.key = key;
        e.payload = payload;
        if (slot > 1 && e.key < nodes_[slot / 2].key)
            CascadeUp(slot, e);
        else
            CascadeDown(slot, e);
    }

    bool IsValidQueue() const {
        for (int i = 2; i <= _numNodes; ++i)
            if (nodes_[i].key < nodes_[i / 2].key) return false;
        return true;
    }

private:
    struct Free {
        void operator()(Entry* p) const { std::free(p); }
    };

    void Reserve(int length) {
        length_ = length;
        if (capacity_ >= length) return;
        // Entries are plain values: a byte copy moves them.
        const std::size_t bytes = (static_cast<std::size_t>(length) * sizeof(Entry) + 63) / 64 * 64;
        std::unique_ptr<Entry[], Free> grown(static_cast<Entry*>(std::aligned_alloc(64, bytes)));
        if (!grown) throw std::bad_alloc();
        if (nodes_)
            std::memcpy(static_cast<void*>(grown.get()), nodes_.get(),
                        sizeof(Entry) * (static_cast<std::size_t>(_numNodes) + 1));
        nodes_ = std::move(grown);
        capacity_ = static_cast<int>(bytes / sizeof(Entry));
    }

    // The sift loops work on local copies of the array, the count and the
    // slot writer: the slot stores could otherwise alias the queue's own
    // fields and force a reload of each at every level.
    static void Put(Entry* nodes, const Slots& slots, int slot, const Entry& e) {
        nodes[slot] = e;
        slots(e.id, slot);
    }

    // The better child of slot i (the right one on a tie), which exists.
    static int BetterChild(const Entry* nodes, int l, int count) {
        return l < count ? l + (nodes[l].key < nodes[l + 1].key ? 0 : 1) : l;
    }

    // e goes into slot i or above it.
    void CascadeUp(int i, const Entry e) {
        Entry* const nodes = nodes_.get();
        const Slots slots = slots_;
        while (i > 1) {
            const Entry parent = nodes[i / 2];
            if (parent.key <= e.key) break;
            Put(nodes, slots, i, parent);
            i /= 2;
        }
        Put(nodes, slots, i, e);
    }

    // e goes into slot i or below it. The same steps as FastPriorityQueue's
    // CascadeDown, arranged so that picking the child needs no branch: the
    // better child (the right one on a tie) moves up exactly when it beats e.
    // (When the left child beats e, the better child does too; when it does
    // not, only a strictly better right child can.)
    void CascadeDown(int i, const Entry moving) {
        Entry* const nodes = nodes_.get();
        const Slots slots = slots_;
        const int count = _numNodes;
        for (;;) {
            const int l = 2 * i;
            if (l > count) break;
            const int best = BetterChild(nodes, l, count);
            if (!(nodes[best].key < moving.key)) break;
            Put(nodes, slots, i, nodes[best]);
            i = best;
        }
        Put(nodes, slots, i, moving);
    }

    // The same result as CascadeDown(1, moving), reached the way that suits
    // an element from the bottom of the heap, which usually sinks far: the
    // better child moves up level by level to a leaf without being compared
    // with it, then those that do not beat it go back down until it fits.
    // Along the path of better children the priorities only fall, so the
    // children that beat it are exactly the ones CascadeDown would lift.
    // Where all four grandchildren exist, two levels are taken at once: the
    // better of each pair of grandchildren is picked while the better child
    // is, so the walk waits for one comparison per two levels, not two.
    // The grandchildren are asked for a level ahead of their use.
    void SinkFromTop(const Entry moving) {
        Entry* const nodes = nodes_.get();
        const Slots slots = slots_;
        const int count = _numNodes;
        int i = 1;
        while (4 * i + 3 <= count) {
            const int l = 2 * i, g = 2 * l;
            // 1 where the right one of a pair is better (or ties); picked
            // by arithmetic, as a branch here would be a coin toss.
            const unsigned right = !(nodes[l].key < nodes[l + 1].key);
            const unsigned leftPair = !(nodes[g].key < nodes[g + 1].key);
            const unsigned rightPair = !(nodes[g + 2].key < nodes[g + 3].key);
            const int child = l + static_cast<int>(right);
            const int grandchild =
                g + static_cast<int>(2 * right + (leftPair ^ ((leftPair ^ rightPair) & (0u - right))));
            Put(nodes, slots, i, nodes[child]);
            Put(nodes, slots, child, nodes[grandchild]);
            i = grandchild;
        }
        for (;;) {
            const int l = 2 * i;
            if (l > count) break;
            __builtin_prefetch(nodes + 2 * l);
            if constexpr (sizeof(Entry) > 16) __builtin_prefetch(nodes + 2 * l + 3);
            const int best = BetterChild(nodes, l, count);
            Put(nodes, slots, i, nodes[best]);
            i = best;
        }
        while (i > 1 && !(nodes[i / 2].key < moving.key)) {
            Put(nodes, slots, i, nodes[i / 2]);
            i /= 2;
        }
        Put(nodes, slots, i, moving);
    }

    Slots slots_;                           // Where each element's slot is kept.
    int _maxCapacity = 0;                   // Largest element count the array may grow to.
    int _numNodes = 0;                      // Elements held.
    int length_ = 1;                        // Array length as the growth rule sees it (slot 0 unused).
    int capacity_ = 0;                      // Entries the storage holds, at least length_.
    std::unique_ptr<Entry[], Free> nodes_;  // Storage, cache-line aligned, kept across searches.
};

}  // namespace AStarPathfinding

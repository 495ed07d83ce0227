// The open set's ordering rules: lowest f, then lowest g; ties keep the
// older element above; the right child wins a tie on the way down.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "grid/path/AStar.h"
#include "grid/path/OpenSet.h"

using AStarPathfinding::AStarNode;
using AStarPathfinding::FastPriorityQueue;

namespace {
AStarNode Node(std::int64_t f, std::int64_t g) {
    AStarNode n;
    n.fCost = f;
    n.gCost = g;
    return n;
}
}  // namespace

TEST(OpenSet, NodeOrderIsLowerFThenLowerG) {
    struct Case {
        std::int64_t f1, g1, f2, g2;
        bool higher, higherOrEqual;
    };
    const Case cases[] = {
        {10, 5, 11, 0, true, true},   // lower f wins whatever g
        {10, 5, 10, 6, true, true},   // equal f: lower g
        {10, 5, 10, 5, false, true},  // full tie
        {10, 6, 10, 5, false, false}, {12, 0, 11, 9, false, false},
    };
    for (const Case& c : cases) {
        const AStarNode a = Node(c.f1, c.g1), b = Node(c.f2, c.g2);
        EXPECT_EQ(a.HasHigherPriority(b), c.higher) << c.f1 << "/" << c.g1 << " vs " << c.f2 << "/" << c.g2;
        EXPECT_EQ(a.HasHigherOrEqualPriority(b), c.higherOrEqual) << c.f1 << "/" << c.g1;
    }
}

TEST(OpenSet, TiesComeOutInArrivalOrderAndRightChildWinsOnTheWayDown) {
    FastPriorityQueue<AStarNode> q(8, 100);
    AStarNode a = Node(5, 5), b = Node(5, 5), c = Node(5, 5);
    q.Enqueue(&a);
    q.Enqueue(&b);
    q.Enqueue(&c);
    EXPECT_EQ(q.First(), &a);
    // a leaves; c moves from the last slot to the top and, tying with b,
    // does not sink: only a strictly better child moves up.
    EXPECT_EQ(q.Dequeue(), &a);
    EXPECT_EQ(q.First(), &c);

    // Root r, two equal children that both beat the element sinking from the
    // last slot: the right child moves up.
    FastPriorityQueue<AStarNode> q2(8, 100);
    AStarNode r = Node(1, 0), left = Node(3, 0), right = Node(3, 0), sink = Node(9, 0);
    q2.Enqueue(&r);
    q2.Enqueue(&left);
    q2.Enqueue(&right);
    q2.Enqueue(&sink);
    ASSERT_EQ(left.QueueIndex, 2);
    ASSERT_EQ(right.QueueIndex, 3);
    EXPECT_EQ(q2.Dequeue(), &r);
    EXPECT_EQ(q2.First(), &right);
    EXPECT_EQ(left.QueueIndex, 2);
    EXPECT_EQ(sink.QueueIndex, 3);
    EXPECT_TRUE(q2.IsValidQueue());
}

TEST(OpenSet, MembershipGrowthAndClear) {
    FastPriorityQueue<AStarNode> q(8, 100);
    AStarNode outsider;
    EXPECT_FALSE(q.Contains(&outsider));  // QueueIndex 0 in an empty queue
    EXPECT_EQ(q.MaxSize(), 8);

    std::vector<AStarNode> nodes(100);
    for (int i = 0; i < 7; ++i) {
        nodes[i] = Node(100 - i, 0);
        q.Enqueue(&nodes[i]);
    }
    EXPECT_EQ(q.MaxSize(), 8);  // 9 slots, 7 used: not yet grown
    nodes[7] = Node(1, 0);
    q.Enqueue(&nodes[7]);
    EXPECT_EQ(q.MaxSize(), 18);  // 19 slots, grown just before the eighth
    for (int i = 8; i < 100; ++i) {
        nodes[i] = Node(i, i);
        q.Enqueue(&nodes[i]);
    }
    EXPECT_EQ(q.MaxSize(), 100);  // never beyond the maximum
    EXPECT_EQ(q.Count(), 100);
    AStarNode extra;
    EXPECT_THROW(q.Enqueue(&extra), std::length_error);
    EXPECT_TRUE(q.Contains(&nodes[42]));

    q.Clear();
    EXPECT_EQ(q.Count(), 0);
    for (AStarNode& n : nodes)
        EXPECT_FALSE(q.Contains(&n));  // stale QueueIndex values do not count
}

TEST(OpenSet, RandomOperationsKeepTheHeapAndDrainInOrder) {
    std::mt19937 rng(7);
    std::vector<AStarNode> nodes(300);
    FastPriorityQueue<AStarNode> q(8, 300);
    for (AStarNode& n : nodes) {
        n = Node(rng() % 50, rng() % 10);
        q.Enqueue(&n);
    }
    // Lower some priorities, as the search does, and remove a few.
    for (int i = 0; i < 100; ++i) {
        AStarNode& n = nodes[rng() % nodes.size()];
        if (!q.Contains(&n)) continue;
        if (i % 10 == 0) {
            q.Remove(&n);
            EXPECT_FALSE(q.Contains(&n) && q.Count() == 0);
            continue;
        }
        n.fCost = std::max<std::int64_t>(0, n.fCost - static_cast<std::int64_t>(rng() % 20));
        q.UpdatePriority(&n);
        ASSERT_TRUE(q.IsValidQueue());
    }
    int enumerated = 0;
    for (AStarNode* n : q) {
        EXPECT_TRUE(q.Contains(n));
        ++enumerated;
    }
    EXPECT_EQ(enumerated, q.Count());
    const AStarNode* prev = nullptr;
    while (q.Count() > 0) {
        AStarNode* n = q.Dequeue();
        if (prev) {
            EXPECT_FALSE(n->HasHigherPriority(*prev));
        }
        prev = n;
        ASSERT_TRUE(q.IsValidQueue());
    }
}

// The search's keyed open set must order exactly as FastPriorityQueue does,
// with 64-bit keys and with packed 32-bit ones: the same operations with
// many ties put every element in the same slot and drain in the same order.
template <class Key, class KeyOf>
void KeyedQueueMatchesTheElementQueue(KeyOf keyOf) {
    struct Slots {
        std::vector<int>* slot;
        void operator()(std::uint32_t id, int s) const { (*slot)[id] = s; }
    };
    std::mt19937 rng(11);
    constexpr int kCount = 400;
    std::vector<AStarNode> nodes(kCount);
    std::vector<int> keyedSlot(kCount, 0);
    FastPriorityQueue<AStarNode> plain(8, kCount);
    AStarPathfinding::KeyedPriorityQueue<Slots, Key> keyed(Slots{&keyedSlot});
    keyed.Reset(8, kCount);
    std::vector<bool> queued(kCount, false);
    auto sameSlots = [&] {
        for (int id = 0; id < kCount; ++id)
            if (queued[id] && nodes[id].QueueIndex != keyedSlot[id]) return false;
        return plain.Count() == keyed.Count() && plain.MaxSize() == keyed.MaxSize();
    };
    for (int step = 0; step < 3000; ++step) {
        const int id = static_cast<int>(rng() % kCount);
        const unsigned op = rng() % 10;
        if (op < 4 && !queued[id]) {
            nodes[id] = Node(rng() % 6, rng() % 3);  // few distinct keys: ties everywhere
            plain.Enqueue(&nodes[id]);
            keyed.Enqueue(static_cast<std::uint32_t>(id), keyOf(nodes[id].fCost, nodes[id].gCost));
            queued[id] = true;
        } else if (op < 7 && queued[id]) {
            nodes[id].fCost =
                std::max<std::int64_t>(0, nodes[id].fCost - static_cast<std::int64_t>(rng() % 3));
            nodes[id].gCost = static_cast<std::int64_t>(rng() % 3);
            plain.UpdatePriority(&nodes[id]);
            keyed.UpdatePriority(keyedSlot[id], keyOf(nodes[id].fCost, nodes[id].gCost));
        } else if (plain.Count() > 0) {
            AStarNode* a = plain.Dequeue();
            const auto b = keyed.Dequeue();
            ASSERT_EQ(a - nodes.data(), static_cast<std::ptrdiff_t>(b.id)) << "step " << step;
            queued[b.id] = false;
        }
        ASSERT_TRUE(sameSlots()) << "step " << step;
    }
    EXPECT_TRUE(keyed.IsValidQueue());
}

TEST(OpenSet, KeyedQueueMatchesTheElementQueueSlotForSlot) {
    {
        SCOPED_TRACE("64-bit keys");
        KeyedQueueMatchesTheElementQueue<AStarPathfinding::WideCostKey>(AStarPathfinding::WideCosts);
    }
    {
        SCOPED_TRACE("packed 32-bit keys");
        KeyedQueueMatchesTheElementQueue<AStarPathfinding::PackedCostKey>(AStarPathfinding::PackCosts);
    }
}

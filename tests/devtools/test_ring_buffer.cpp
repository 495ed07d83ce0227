// The circular buffer behind the property console's charts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devtools/propconsole/RingBuffer.h"

namespace {

using ADebugger::RingBuffer;

// Reads the buffer through its iterators and compares the result with ToArray(), so each content
// check below covers both read paths. The order is front to back, whatever storage slot the front
// is in.
std::vector<int> Items(const RingBuffer<int>& b) {
    std::vector<int> out;
    for (int v : b)
        out.push_back(v);
    EXPECT_EQ(out, b.ToArray());
    return out;
}

// Each constructor call sits in a lambda, so it throws inside the loop's try block and not while
// the table is built.
TEST(RingBuffer, ConstructionFailuresCarryTheirTextsAndParameter) {
    const std::vector<int> three{1, 2, 3};
    struct Case {
        std::function<void()> make;
        std::string text;
        std::string param;
    };
    const Case cases[] = {
        {[] { RingBuffer<int> b(0); }, "Circular buffer cannot have negative or zero capacity.", "capacity"},
        {[] { RingBuffer<int> b(-4); }, "Circular buffer cannot have negative or zero capacity.", "capacity"},
        {[&] { RingBuffer<int> b(2, three); }, "Too many items to fit circular buffer", "items"},
        {[] { RingBuffer<int> b(2, static_cast<const std::vector<int>*>(nullptr)); },
         "Missing argument: items", "items"},
    };
    for (const Case& c : cases) {
        try {
            c.make();
            // Reached when the constructor did not throw; without this line a missing exception
            // would pass unnoticed.
            ADD_FAILURE() << "no failure for " << c.text;
        } catch (const ADebugger::ArgumentError& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
            EXPECT_EQ(e.ParamName(), c.param);
        }
    }
    // The loop catches the null case through the base type ArgumentError. This pins down the
    // derived type as well.
    EXPECT_THROW(RingBuffer<int>(2, static_cast<const std::vector<int>*>(nullptr)),
                 ADebugger::ArgumentNullError);
}

TEST(RingBuffer, AccessFailuresCarryTheirTexts) {
    RingBuffer<int> empty(3);
    // Two items in a capacity of three: index 2 is a real storage slot but lies past the size, so
    // the index check has to use the size.
    RingBuffer<int> two(3, std::vector<int>{7, 8});
    struct Case {
        std::function<void()> op;
        std::string text;
    };
    const Case invalid[] = {
        {[&] { empty.Front(); }, "Cannot access an empty buffer."},
        {[&] { empty.Back(); }, "Cannot access an empty buffer."},
        {[&] { empty.PopBack(); }, "Cannot take elements from an empty buffer."},
        {[&] { empty.PopFront(); }, "Cannot take elements from an empty buffer."},
    };
    for (const Case& c : invalid) {
        try {
            c.op();
            ADD_FAILURE() << c.text;
        } catch (const ADebugger::InvalidOperationError& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
    const Case index[] = {
        {[&] { (void)empty[0]; }, "Cannot access index 0. Buffer is empty"},
        {[&] { (void)two[2]; }, "Cannot access index 2. Buffer size is 2"},
        {[&] { two.Set(-1, 0); }, "Cannot access index -1. Buffer size is 2"},
    };
    for (const Case& c : index) {
        try {
            c.op();
            ADD_FAILURE() << c.text;
        } catch (const ADebugger::IndexOutOfRangeError& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
}

TEST(RingBuffer, AFullBufferOverwritesTheOtherEnd) {
    RingBuffer<int> b(3);
    for (int v : {10, 20, 30, 40})
        b.PushBack(v);
    // 40 arrives when the three slots are taken and replaces 10, the oldest item at the front.
    EXPECT_EQ(Items(b), (std::vector<int>{20, 30, 40}));
    EXPECT_TRUE(b.IsFull());
    b.PushFront(5);  // overwrites the back
    EXPECT_EQ(Items(b), (std::vector<int>{5, 20, 30}));
    EXPECT_EQ(b.Front(), 5);
    EXPECT_EQ(b.Back(), 30);
    EXPECT_EQ(b[1], 20);
    // The index counts from the front, so this replaces 20, and the size stays the same.
    b.Set(1, 21);
    EXPECT_EQ(b[1], 21);
}

TEST(RingBuffer, BackAfterPopFrontOnAFullBufferWhoseEndIsZero) {
    RingBuffer<int> b(3, std::vector<int>{1, 2, 3});  // full: start 0, end 0
    b.PopFront();
    // The end index is 0 here, so Back() has to wrap round to slot 2 instead of reading slot -1.
    EXPECT_EQ(b.Back(), 3);  // the element at the last storage slot
    EXPECT_EQ(b.Front(), 2);
    EXPECT_EQ(Items(b), (std::vector<int>{2, 3}));
    b.PopBack();
    EXPECT_EQ(Items(b), (std::vector<int>{2}));
    // Start is at slot 1: 9 goes into slot 2 and 8 into slot 0, ahead of the front in storage but
    // last in order.
    b.PushBack(9);
    b.PushBack(8);
    EXPECT_EQ(Items(b), (std::vector<int>{2, 9, 8}));  // wraps past the last slot
}

TEST(RingBuffer, EmptyAndCapacityOneBuffers) {
    RingBuffer<int> empty(4);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.Capacity(), 4);
    EXPECT_TRUE(Items(empty).empty());
    RingBuffer<std::string> one(1);
    one.PushBack("a");
    // With one slot, front and back are the same element, so the second push replaces "a" and the
    // size stays 1.
    one.PushBack("b");
    EXPECT_EQ(one.Size(), 1);
    EXPECT_EQ(one.Front(), "b");
    one.PopBack();
    EXPECT_TRUE(one.IsEmpty());
}

}  // namespace

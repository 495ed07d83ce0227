// Byte buffer: capacity rule, copy operations, compaction, comparison, hex
// text, and the checks on every value a script can set.

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "net/link/Errors.h"
#include "net/octets/Octets.h"
#include "net/address/Utils.h"

using Aio::Bytes;
using Aio::Octets;

namespace {

// Builds small buffers, changes them, and compares the live bytes, the capacity and the kind of
// error with literals. Valid copies out only the bytes up to Count, so spare storage never affects
// a comparison, while Filled supplies buffers of known content and chosen capacity. Tests of
// rejected calls compare the bytes afterwards, and some also the storage pointer, to show that a
// failed call changed nothing. The tests share no buffers, so their order does not matter.
Bytes Valid(const Octets& o) {
    return o.GetBytes();
}

// Each byte holds its own index modulo 256, so after a front erase the first byte tells how many
// were dropped, as long as that is below 256.
Octets Filled(int count, int capacity) {
    Octets o(capacity);
    for (int i = 0; i < count; ++i)
        o.Append(static_cast<std::uint8_t>(i));
    return o;
}

}  // namespace

TEST(Octets, CapacityFollowsPowersOfTwoFrom128AndNeverShrinksOnReserve) {
    Octets o;
    EXPECT_EQ(o.Capacity(), 128);
    EXPECT_EQ(o.Count(), 0);
    // One byte more than 128 doubles the capacity to 256; the next call asks for exactly 256 and
    // must not double again.
    o.Reserve(129);
    EXPECT_EQ(o.Capacity(), 256);
    o.Reserve(256);
    EXPECT_EQ(o.Capacity(), 256);
    o.Reserve(100);
    EXPECT_EQ(o.Capacity(), 256);

    Octets grown;
    // Passes 128 once, so the array is replaced midway; reading byte 199 later shows that
    // appending went on correctly in the larger one.
    for (int i = 0; i < 200; ++i)
        grown.Append(static_cast<std::uint8_t>(i));
    EXPECT_EQ(grown.Capacity(), 256);
    EXPECT_EQ(grown.Count(), 200);
    EXPECT_EQ(grown.GetByte(199), 199);

    EXPECT_EQ(Octets(0).Capacity(), 128);
    EXPECT_EQ(Octets(1000).Capacity(), 1024);
    EXPECT_EQ(Octets(1000).Count(), 0);
    // The second argument is the starting unit and is doubled until it covers the first: 3, 6, 12
    // and so on to 768, then 1536. A value below the unit gives the unit itself, as 2 does with 3.
    EXPECT_EQ(Aio::Utils::Roundup(1000, 3), 1536);
    EXPECT_EQ(Aio::Utils::Roundup(2, 3), 3);
}

TEST(Octets, ConstructionCopiesOrAdopts) {
    Bytes raw = {1, 2, 3, 4, 5};
    EXPECT_EQ(Valid(Octets(raw)), raw);
    EXPECT_EQ(Valid(Octets(raw, 1, 3)), (Bytes{2, 3, 4}));

    // An array passed with a length becomes the storage as it is, so the capacity is its size of 5
    // rather than a rounded 128.
    Octets adopted(Bytes{9, 8, 7, 0, 0}, 3);
    EXPECT_EQ(adopted.Capacity(), 5);
    EXPECT_EQ(Valid(adopted), (Bytes{9, 8, 7}));
    // The Octets range form reads the other buffer's array, beyond its Count.
    EXPECT_EQ(Valid(Octets(adopted, 2, 3)), (Bytes{7, 0, 0}));
    // Copying a whole Octets takes just the live bytes into new storage sized by the capacity
    // rule, so the adopted size of 5 is not carried over.
    Octets copy(adopted);
    EXPECT_EQ(copy.Capacity(), 128);
    EXPECT_EQ(Valid(copy), Valid(adopted));

    EXPECT_EQ(Octets::Wrap(Bytes{1, 2}).Count(), 2);
    EXPECT_EQ(Octets::Wrap(Bytes{1, 2, 3}, 1).Count(), 1);
    Octets o;
    o.WrapBytes(Bytes(10, 4), 6);
    EXPECT_EQ(o.Capacity(), 10);
    EXPECT_EQ(o.Count(), 6);

    // A buffer whose array was given away starts over by the capacity rule.
    Octets taken(Bytes{1, 2, 3});
    // The size of 128 also shows that building from an array alone had copied the three bytes into
    // rounded storage.
    EXPECT_EQ(taken.TakeByteArray().size(), 128u);
    EXPECT_EQ(taken.Count(), 0);
    taken.Append(std::uint8_t{7});
    EXPECT_EQ(taken.Capacity(), 128);
    Octets moved = std::move(o);
    EXPECT_EQ(moved.Count(), 6);
    EXPECT_EQ(o.Count(), 0);  // a moved-from buffer is empty and usable
    o.Append(Bytes{5});
    EXPECT_EQ(Valid(o), Bytes{5});
}

TEST(Octets, AppendReplaceInsertErase) {
    Octets o;
    // The middle call takes two bytes from index 1, so the zeros at both ends of its source are
    // left out.
    o.Append(Bytes{1, 2}).Append(Bytes{0, 3, 4, 0}, 1, 2).Append(std::uint8_t{5});
    EXPECT_EQ(Valid(o), (Bytes{1, 2, 3, 4, 5}));
    o.Append(o);  // appending itself reads its own bytes before growing
    EXPECT_EQ(Valid(o), (Bytes{1, 2, 3, 4, 5, 1, 2, 3, 4, 5}));
    // Replace drops the old ten bytes and keeps just the chosen source range, so Count falls to 2.
    o.Replace(Bytes{7, 8, 9}, 1, 2);
    EXPECT_EQ(Valid(o), (Bytes{8, 9}));

    Octets two(Bytes{1, 2});
    two.Insert(0, Bytes{7, 8});
    EXPECT_EQ(Valid(two), (Bytes{7, 8, 1, 2}));
    // A position equal to Count is legal and acts as an append.
    two.Insert(4, Bytes{3});
    // Source and target are the same array, so shifting the tail or growing must not spoil the
    // bytes being inserted. The first two bytes, 7 and 8, are repeated at index 2.
    two.Insert(2, two, 0, 2);
    EXPECT_EQ(Valid(two), (Bytes{7, 8, 7, 8, 1, 2, 3}));
    Octets small(Bytes{1, 2});
    // Index 3 lies inside the 128-byte storage but past Count 2; accepting it would leave a gap of
    // undefined content at index 2.
    EXPECT_THROW(small.Insert(3, Bytes{7, 8}), Aio::ArgumentOutOfRangeException);
    EXPECT_EQ(Valid(small), (Bytes{1, 2}));

    Octets ten(Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    ten.Erase(2, 5);
    EXPECT_EQ(Valid(ten), (Bytes{0, 1, 5, 6, 7, 8, 9}));
    // A reversed range is an argument error, while an end of 8 past Count 7 is out of range. Both
    // are refused before any byte moves, as the unchanged Count shows.
    EXPECT_THROW(ten.Erase(5, 2), Aio::ArgumentException);
    EXPECT_THROW(ten.Erase(0, 8), Aio::ArgumentOutOfRangeException);
    EXPECT_EQ(ten.Count(), 7);

    Octets a(Bytes{1}), b(Bytes{2, 3});
    a.Swap(b);
    EXPECT_EQ(Valid(a), (Bytes{2, 3}));
    EXPECT_EQ(Valid(b), (Bytes{1}));

    Octets r(Bytes{1, 2, 3});
    // Raises Count to 300 as well as the storage, which goes to 512, and keeps the old bytes.
    // Clear then resets Count alone and leaves the storage in place.
    r.Resize(300);
    EXPECT_EQ(r.Count(), 300);
    EXPECT_EQ(r.Capacity(), 512);
    EXPECT_EQ(r.GetByte(2), 3);
    r.Clear();
    EXPECT_EQ(r.Count(), 0);
    EXPECT_EQ(r.Capacity(), 512);
}

TEST(Octets, CopyChecksRejectBadRangesWithoutChange) {
    const Bytes src = {1, 2, 3};
    struct Case {
        int pos, size;
        bool outOfRange;  // else a plain argument error
    };
    // Negative values are out of range. A range that ends past the array is a plain argument
    // error: 2 + 2 = 4 exceeds 3, and start 4 is refused even with size 0.
    for (const Case c : {Case{-1, 1, true}, Case{0, -1, true}, Case{2, 2, false}, Case{4, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.pos << "," << c.size);
        Octets o(Bytes{9});
        auto check = [&](const std::function<void()>& op) {
            if (c.outOfRange) {
                EXPECT_THROW(op(), Aio::ArgumentOutOfRangeException);
            } else {
                // EXPECT_THROW with the base type would also accept the out-of-range error. The
                // handler for the derived type therefore comes first, to tell the two kinds apart.
                try {
                    op();
                    ADD_FAILURE() << "no error";
                } catch (const Aio::ArgumentOutOfRangeException&) {
                    ADD_FAILURE() << "wrong kind";
                } catch (const Aio::ArgumentException&) {
                }
            }
            EXPECT_EQ(Valid(o), Bytes{9});
        };
        check([&] { o.Append(src, c.pos, c.size); });
        check([&] { o.Replace(src, c.pos, c.size); });
        check([&] { o.Insert(0, src, c.pos, c.size); });
        check([&] { Octets copy(src, c.pos, c.size); });
    }
    // The Octets forms check against the array length, not Count.
    Octets other(Bytes{1, 2, 3, 4}, 1);
    Octets o;
    // Start 1 plus size 3 ends at 4, which the array length allows although Count is only 1.
    o.Append(other, 1, 3);
    EXPECT_EQ(Valid(o), (Bytes{2, 3, 4}));
}

TEST(Octets, EraseAndCompactShrinksTowardTheReserve) {
    {
        Octets o = Filled(10, 16384);
        // The storage shrinks to the reserve because the seven bytes left fit in it.
        o.EraseAndCompact(3, 8192);
        EXPECT_EQ(o.Capacity(), 8192);
        EXPECT_EQ(Valid(o), (Bytes{3, 4, 5, 6, 7, 8, 9}));
    }
    {
        Octets o = Filled(10, 8192);
        const std::uint8_t* before = o.Data();
        // Capacity already equals the reserve, so no new array is needed and the bytes slide to
        // the front.
        o.EraseAndCompact(3, 8192);
        EXPECT_EQ(o.Data(), before);  // moved within the same array
        EXPECT_EQ(Valid(o), (Bytes{3, 4, 5, 6, 7, 8, 9}));
    }
    {
        Octets o;
        const std::uint8_t* before = o.Data();
        o.EraseAndCompact(0, 128);
        EXPECT_EQ(o.Data(), before);
        EXPECT_EQ(o.Count(), 0);
    }
    {
        Octets o = Filled(10, 128);
        EXPECT_THROW(o.EraseAndCompact(11, 128), Aio::ArgumentOutOfRangeException);
        EXPECT_EQ(o.Count(), 10);
    }
    {
        // A reserve that is no power of two gives reserve * 2^k.
        Octets o = Filled(500, 4096);
        // 400 bytes remain, and the reserve is doubled until they fit: 100, 200, 400. An exact fit
        // ends the doubling.
        o.EraseAndCompact(100, 100);
        EXPECT_EQ(o.Capacity(), 400);
        EXPECT_EQ(o.Count(), 400);
        EXPECT_EQ(o.GetByte(0), 100);
    }
    {
        Octets o = Filled(5, 65536);
        // Drops the content and replaces the large array with one of the default size.
        o.Reset();
        EXPECT_EQ(o.Capacity(), 128);
        EXPECT_EQ(o.Count(), 0);
        Octets empty(65536);
        empty.Reset();  // nothing to drop: the array stays
        EXPECT_EQ(empty.Capacity(), 65536);
        Octets big = Filled(5, 65536);
        big.ResetWithSize(16384);
        EXPECT_EQ(big.Capacity(), 16384);
    }
}

TEST(Octets, CompareEqualsAndHash) {
    const Octets a(Bytes{1, 2}), b(Bytes{0, 0, 0}), c(Bytes{1, 255});
    // Length decides before content: two bytes sort below three, although the first byte 1 is
    // greater than 0.
    EXPECT_LT(a.CompareTo(b), 0);
    EXPECT_GT(c.CompareTo(a), 0);
    // With equal lengths the first differing pair decides, taken as unsigned bytes: 255 - 2.
    EXPECT_EQ(c.CompareTo(a), 253);
    // The third byte lies beyond Count and takes no part.
    EXPECT_EQ(a.CompareTo(Octets(Bytes{1, 2, 9}, 2)), 0);
    EXPECT_TRUE(a == Octets(Bytes{1, 2}));
    EXPECT_FALSE(a == c);

    EXPECT_EQ(Octets().GetHashCode(), 1);
    // The hash starts at 1, and each byte gives h = 31 * h + byte, so a single 1 yields 31 + 1 =
    // 32.
    EXPECT_EQ(Octets(Bytes{1}).GetHashCode(), 32);
    Octets big(Bytes(20, 255));
    // Twenty bytes are enough to pass 32 bits. The expected value is computed unsigned, where
    // wrapping is well defined, and converted to int at the end.
    std::uint32_t h = 1;
    for (int i = 0; i < 20; ++i)
        h = 31u * h + 255u;
    EXPECT_EQ(big.GetHashCode(), static_cast<int>(h));  // wraps in 32 bits
}

TEST(Octets, HexText) {
    EXPECT_EQ(Octets(Bytes{0x0A, 0xFF}).ToHexString(), "0aff");
    EXPECT_EQ(Aio::Utils::BytesToHexString(Bytes{}), "");
    EXPECT_EQ(Aio::Utils::HexStringToBytes("0AfF"), (Bytes{0x0A, 0xFF}));
    try {
        Aio::Utils::HexStringToBytes("0g");
        FAIL();
    } catch (const Aio::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "The string contains an invalid digit.");
    }
    // Digits are taken in pairs, so an odd length leaves the last one without a partner and ends
    // in an index error, not an argument error.
    EXPECT_THROW(Aio::Utils::HexStringToBytes("abc"), Aio::IndexOutOfRangeException);
}

// Every value a script can hand in is range checked before anything changes.
TEST(Octets, ScriptSettableValuesAreChecked) {
    using Op = std::function<void(Octets&)>;
    struct Case {
        const char* name;
        Op op;
        bool indexError;  // else an argument error (out-of-range included)
    };
    // Every operation gets four live bytes in 128 bytes of storage. That makes 129 the first Count
    // too large, 128 the first bad index, and an array of 3 too short for the current Count.
    const Case cases[] = {
        {"Count below 0", [](Octets& o) { o.SetCount(-1); }, false},
        {"Count above capacity", [](Octets& o) { o.SetCount(129); }, false},
        {"ByteArray shorter than Count", [](Octets& o) { o.SetByteArray(Bytes(3)); }, false},
        {"WrapBytes length above array", [](Octets& o) { o.WrapBytes(Bytes(4), 5); }, false},
        {"WrapBytes negative length", [](Octets& o) { o.WrapBytes(Bytes(4), -1); }, false},
        {"Resize negative", [](Octets& o) { o.Resize(-1); }, false},
        {"Reserve negative", [](Octets& o) { o.Reserve(-5); }, false},
        {"Reserve beyond 1 GiB", [](Octets& o) { o.Reserve(Octets::MaxCapacity + 1); }, false},
        {"ResetWithSize 0", [](Octets& o) { o.ResetWithSize(0); }, false},
        {"EraseAndCompact reserve 0", [](Octets& o) { o.EraseAndCompact(1, 0); }, false},
        {"EraseAndCompact negative", [](Octets& o) { o.EraseAndCompact(-1, 128); }, false},
        {"GetByte at capacity", [](Octets& o) { o.GetByte(128); }, true},
        {"SetByte negative", [](Octets& o) { o.SetByte(-1, 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Octets o(Bytes{1, 2, 3, 4});
        // An unchanged pointer shows that the value was refused before the storage was replaced,
        // which comparing the bytes alone would miss.
        const std::uint8_t* before = o.Data();
        if (c.indexError) {
            EXPECT_THROW(c.op(o), Aio::IndexOutOfRangeException);
        } else {
            EXPECT_THROW(c.op(o), Aio::ArgumentException);
        }
        EXPECT_EQ(o.Data(), before);
        EXPECT_EQ(Valid(o), (Bytes{1, 2, 3, 4}));
    }
    EXPECT_THROW(Octets(-1), Aio::ArgumentOutOfRangeException);
    EXPECT_THROW(Octets(Bytes(2), 3), Aio::ArgumentOutOfRangeException);
    // Doubling a unit of zero would never reach 5, so it has to be refused up front.
    EXPECT_THROW(Aio::Utils::Roundup(5, 0), Aio::ArgumentOutOfRangeException);

    // Legal edges are accepted.
    Octets o(Bytes{1, 2});
    o.SetCount(o.Capacity());
    // Needed before the next call: with Count still at 128, a one-byte array would be rejected as
    // too short.
    o.SetCount(0);
    o.SetByteArray(Bytes(1));
    EXPECT_EQ(o.Capacity(), 1);
}

// Marshalling stream: the byte forms of every operation, compact sizes, short
// reads and where they leave Position, and lengths that can never be valid.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "net/link/Errors.h"
#include "net/octets/OctetsStream.h"

using Aio::Bytes;
using Aio::Octets;
using Aio::OctetsStream;

namespace {

// Checks the stream in both directions against literal byte sequences. Written runs a writing
// callback on a fresh stream and returns the bytes it produced, while Over puts given bytes into a
// new buffer for reading. Most tests walk a table of cases and then look at Position or Eos,
// because how much a read consumes matters as much as the value it returns. Errors are tested in
// two kinds, since a caller may retry after a short read but not after an impossible length.
Bytes Written(const std::function<void(OctetsStream&)>& write) {
    OctetsStream os;
    write(os);
    return os.Data()->GetBytes();
}

// The buffer holds exactly the given bytes and reading starts at 0, so Position afterwards equals
// the number of bytes consumed.
OctetsStream Over(Bytes bytes) {
    return OctetsStream(std::make_shared<Octets>(bytes));
}

}  // namespace

TEST(OctetsStream, CompactSizesUseTheShortestForm) {
    struct Case {
        int value;
        Bytes bytes;
    };
    // The rows sit on both sides of each limit. Values below 0x80 take one byte, those up to
    // 0x3FFF two bytes marked 10 in the top bits, and those up to 0x1FFFFFFF four bytes marked
    // 110. All others take 0xE0 and the full 32 bits. For example, 300 is 0x012C, and adding
    // 0x8000 gives 81 2C. A negative value counts as a large unsigned one, so -1 takes five bytes.
    const Case cases[] = {
        {0, {0x00}},
        {5, {0x05}},
        {127, {0x7F}},
        {128, {0x80, 0x80}},
        {300, {0x81, 0x2C}},
        {16383, {0xBF, 0xFF}},
        {16384, {0xC0, 0x00, 0x40, 0x00}},
        {20000, {0xC0, 0x00, 0x4E, 0x20}},
        {536870911, {0xDF, 0xFF, 0xFF, 0xFF}},
        {536870912, {0xE0, 0x20, 0x00, 0x00, 0x00}},
        {std::numeric_limits<int>::max(), {0xE0, 0x7F, 0xFF, 0xFF, 0xFF}},
        {-1, {0xE0, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Written([&](OctetsStream& os) { os.MarshalSize(c.value); }), c.bytes);
        // Reads the literal bytes, not the output just written, so that the same mistake in writer
        // and reader cannot cancel out.
        OctetsStream in = Over(c.bytes);
        EXPECT_EQ(in.UnmarshalSize(), c.value);
        EXPECT_TRUE(in.Eos());
    }
}

TEST(OctetsStream, CompactSizeReadIgnoresSpareBitsOfTheFirstByte) {
    struct Case {
        Bytes bytes;
        int value;
        int consumed;
    };
    // Only the leading mark bits choose the form. In the two- and four-byte forms the rest of the
    // first byte belongs to the value: A0 01 loses its top bit and gives 0x2001. In the five-byte
    // form the rest of the first byte is dropped and the value comes from the four bytes after it.
    const Case cases[] = {
        {{0xE5, 0x00, 0x00, 0x01, 0x00}, 256, 5},  // low bits of E5 are ignored
        {{0xA0, 0x01}, 0x2001, 2},                 // 101x xxxx is still the 2-byte form
        {{0xFF, 0x12, 0x34, 0x56, 0x78}, 0x12345678, 5},
        {{0xC1, 0x02, 0x03, 0x04}, 0x01020304, 4},
    };
    for (const Case& c : cases) {
        OctetsStream in = Over(c.bytes);
        EXPECT_EQ(in.UnmarshalSize(), c.value);
        EXPECT_EQ(in.Position(), c.consumed);
    }
}

TEST(OctetsStream, ScalarFormsAreBigEndian) {
    struct Case {
        const char* name;
        std::function<void(OctetsStream&)> write;
        Bytes bytes;
        std::function<bool(OctetsStream&)> readsBack;
    };
    // Numbers go out high byte first, and signed ones in two's complement: -300 is FF FF FE D4.
    // Text is the exception, as its UTF-16 units go out low byte first. The size in front of text
    // counts bytes, not characters, so two letters give 4, and one unit plus a surrogate pair
    // gives 2 + 4 = 6.
    const Case cases[] = {
        {"bool",
         [](OctetsStream& s) { s.MarshalBool(true).MarshalBool(false); },
         {1, 0},
         [](OctetsStream& s) { return s.UnmarshalBool() && !s.UnmarshalBool(); }},
        {"byte",
         [](OctetsStream& s) { s.MarshalByte(0xAB); },
         {0xAB},
         [](OctetsStream& s) { return s.UnmarshalByte() == 0xAB; }},
        {"sbyte",
         [](OctetsStream& s) { s.MarshalSbyte(-2); },
         {0xFE},
         [](OctetsStream& s) { return s.UnmarshalSbyte() == -2; }},
        {"ushort",
         [](OctetsStream& s) { s.MarshalUshort(0x1234); },
         {0x12, 0x34},
         [](OctetsStream& s) { return s.UnmarshalUshort() == 0x1234; }},
        {"short",
         [](OctetsStream& s) { s.MarshalShort(-2); },
         {0xFF, 0xFE},
         [](OctetsStream& s) { return s.UnmarshalShort() == -2; }},
        {"uint",
         [](OctetsStream& s) { s.MarshalUint(0xDEADBEEF); },
         {0xDE, 0xAD, 0xBE, 0xEF},
         [](OctetsStream& s) { return s.UnmarshalUint() == 0xDEADBEEF; }},
        {"int",
         [](OctetsStream& s) { s.MarshalInt(-300); },
         {0xFF, 0xFF, 0xFE, 0xD4},
         [](OctetsStream& s) { return s.UnmarshalInt() == -300; }},
        {"ulong",
         [](OctetsStream& s) { s.MarshalUlong(0x0102030405060708ull); },
         {1, 2, 3, 4, 5, 6, 7, 8},
         [](OctetsStream& s) { return s.UnmarshalUlong() == 0x0102030405060708ull; }},
        {"long", [](OctetsStream& s) { s.MarshalLong(-1); }, Bytes(8, 0xFF),
         [](OctetsStream& s) { return s.UnmarshalLong() == -1; }},
        {"float",
         [](OctetsStream& s) { s.MarshalFloat(1.0f); },
         {0x3F, 0x80, 0x00, 0x00},
         [](OctetsStream& s) { return s.UnmarshalFloat() == 1.0f; }},
        {"double",
         [](OctetsStream& s) { s.MarshalDouble(1.0); },
         {0x3F, 0xF0, 0, 0, 0, 0, 0, 0},
         [](OctetsStream& s) { return s.UnmarshalDouble() == 1.0; }},
        {"bytes",
         [](OctetsStream& s) {
             s.MarshalBytes(Bytes{7, 8, 9});
         },
         {3, 7, 8, 9},
         [](OctetsStream& s) {
             return s.UnmarshalBytes() == Bytes{7, 8, 9};
         }},
        {"octets",
         [](OctetsStream& s) {
             // The array has four bytes but Count is 2, so the size and the body cover only the
             // live part.
             s.MarshalOctets(Octets(Bytes{5, 6, 0, 0}, 2));
         },
         {2, 5, 6},
         [](OctetsStream& s) {
             return s.UnmarshalOctets() == Octets(Bytes{5, 6});
         }},
        {"string ab",
         [](OctetsStream& s) { s.MarshalString("ab"); },
         {4, 0x61, 0x00, 0x62, 0x00},
         [](OctetsStream& s) { return s.UnmarshalString() == "ab"; }},
        {"empty string",
         [](OctetsStream& s) { s.MarshalString(""); },
         {0},
         [](OctetsStream& s) { return s.UnmarshalString().empty(); }},
        {"string beyond the BMP",
         [](OctetsStream& s) { s.MarshalString("\xe4\xb8\xad\xf0\x9f\x98\x80"); },
         {6, 0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE},
         [](OctetsStream& s) { return s.UnmarshalString() == "\xe4\xb8\xad\xf0\x9f\x98\x80"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Written(c.write), c.bytes);
        OctetsStream in = Over(c.bytes);
        EXPECT_TRUE(c.readsBack(in));
        // Catches a read that returns the right value but consumes too few bytes, which would
        // shift every later field.
        EXPECT_TRUE(in.Eos());
    }
    OctetsStream two = Over({2});
    EXPECT_FALSE(two.UnmarshalBool());  // only the byte 1 is true
    OctetsStream fixed = Over({1, 2, 3});
    // This form has no size in front; the caller must know the length, and the third byte stays
    // unread.
    EXPECT_EQ(fixed.UnmarshalFixedSizeBytes(2), (Bytes{1, 2}));
    EXPECT_EQ(fixed.Remaining(), 1);
}

TEST(OctetsStream, BadTextBecomesReplacementCharacters) {
    struct Case {
        const char* name;
        Bytes wire;
        std::string text;
    };
    // Damaged text is still decoded to its end. Three bytes make one whole unit and a leftover
    // byte, which turns into one U+FFFD. A high surrogate followed by an ordinary unit is replaced
    // alone, and the letter after it survives.
    const Case cases[] = {
        {"odd trailing byte", {3, 0x61, 0x00, 0x62}, "a\xef\xbf\xbd"},
        {"lone high surrogate",
         {4, 0x00, 0xD8, 0x61, 0x00},
         "\xef\xbf\xbd"
         "a"},
        {"lone low surrogate", {2, 0x00, 0xDC}, "\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OctetsStream in = Over(c.wire);
        EXPECT_EQ(in.UnmarshalString(), c.text);
    }
    // Invalid UTF-8 from a caller is sent as U+FFFD rather than dropped.
    EXPECT_EQ(Written([](OctetsStream& s) { s.MarshalString("a\xff"); }), (Bytes{4, 0x61, 0x00, 0xFD, 0xFF}));
}

TEST(OctetsStream, ShortReadsRaiseMarshalExceptionAndLeavePositionAsDocumented) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<void(OctetsStream&)> read;
        int positionAfter;
    };
    // Fixed-width reads, and the two- and four-byte size forms, check the length before moving, so
    // Position stays at 0. The five-byte size has already taken its first byte when it fails.
    // Reads with a size in front stop just after that size: 80 80 says 128, and the missing body
    // leaves Position at 2. A caller therefore cannot simply read again from where a failure left
    // off.
    const Case cases[] = {
        {"int with three bytes", {1, 2, 3}, [](OctetsStream& s) { s.UnmarshalInt(); }, 0},
        {"long with seven bytes", Bytes(7), [](OctetsStream& s) { s.UnmarshalLong(); }, 0},
        {"byte at the end", {}, [](OctetsStream& s) { s.UnmarshalByte(); }, 0},
        {"fixed bytes", {1, 2}, [](OctetsStream& s) { s.UnmarshalFixedSizeBytes(3); }, 0},
        {"size at the end", {}, [](OctetsStream& s) { s.UnmarshalSize(); }, 0},
        {"2-byte size half there", {0x81}, [](OctetsStream& s) { s.UnmarshalSize(); }, 0},
        {"4-byte size half there", {0xC0, 0, 0}, [](OctetsStream& s) { s.UnmarshalSize(); }, 0},
        {"5-byte size consumes its first byte", {0xE0, 0, 0}, [](OctetsStream& s) { s.UnmarshalSize(); }, 1},
        {"bytes of size 5 with three left", {5, 1, 2, 3}, [](OctetsStream& s) { s.UnmarshalBytes(); }, 1},
        {"octets short", {0x80, 0x80, 1}, [](OctetsStream& s) { s.UnmarshalOctets(); }, 2},
        {"string short", {4, 0x61, 0}, [](OctetsStream& s) { s.UnmarshalString(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OctetsStream in = Over(c.bytes);
        EXPECT_THROW(c.read(in), Aio::MarshalException);
        EXPECT_EQ(in.Position(), c.positionAfter);
        // A failed read removes nothing from the buffer, which is what makes a later retry
        // possible.
        EXPECT_EQ(in.Data()->Count(), static_cast<int>(c.bytes.size()));
    }

    // The retry pattern: mark, fail, roll back, complete, read whole.
    OctetsStream frame = Over({3, 1, 2});
    const int mark = frame.Begin();
    EXPECT_THROW(frame.UnmarshalBytes(), Aio::MarshalException);
    // Without this the retry would start at Position 1, take the data byte 1 for the size and
    // return just {2}.
    frame.Rollback(mark);
    // More input is appended to the same buffer the stream reads from, so the stream sees it at
    // once and needs no new setup.
    frame.Data()->Append(std::uint8_t{3});
    EXPECT_EQ(frame.UnmarshalBytes(), (Bytes{1, 2, 3}));

    // A position past the end is harmless: every read checks against Count.
    OctetsStream past = Over({1, 2});
    past.SetPosition(10);
    // Count 2 minus Position 10. Code that uses Remaining must allow for a negative result.
    EXPECT_EQ(past.Remaining(), -8);
    EXPECT_THROW(past.UnmarshalByte(), Aio::MarshalException);
    EXPECT_EQ(past.Position(), 10);
}

TEST(OctetsStream, NegativeLengthIsAProtocolErrorNotAnIncompleteFrame) {
    // 5-byte sizes with the top bit set: read as a size they are negative.
    const Bytes negative = {0xE0, 0x80, 0x00, 0x00, 0x00, 1, 2, 3};
    OctetsStream size = Over(negative);
    // The size read itself accepts any 32-bit value and does not throw; the sign is checked by the
    // operations that use the size as a length.
    EXPECT_EQ(size.UnmarshalSize(), std::numeric_limits<int>::min());

    const std::function<void(OctetsStream&)> reads[] = {
        [](OctetsStream& s) { s.UnmarshalBytes(); },
        [](OctetsStream& s) { s.UnmarshalOctets(); },
        [](OctetsStream& s) { s.UnmarshalString(); },
    };
    for (const auto& read : reads) {
        // The size is the 32-bit pattern of -2, with no bytes after it. The sign must be tested
        // before the length, or the missing body would be reported as a short read.
        OctetsStream in = Over({0xE0, 0xFF, 0xFF, 0xFF, 0xFE});
        try {
            read(in);
            ADD_FAILURE() << "no error";
        } catch (const Aio::MarshalException&) {
            ADD_FAILURE() << "taken for an incomplete frame";
        } catch (const Aio::ProtocolException& e) {
            EXPECT_STREQ(e.what(), "Negative length in a byte string: -2");
        }
    }
}

TEST(OctetsStream, StreamSharesItsBufferAndChecksItsSettings) {
    auto shared = std::make_shared<Octets>();
    OctetsStream writer(shared);
    writer.MarshalInt(7);
    // The four bytes are visible through the original pointer because the stream holds the same
    // buffer, not a copy.
    EXPECT_EQ(shared->Count(), 4);
    OctetsStream reader = OctetsStream::Wrap(shared);
    EXPECT_EQ(reader.UnmarshalInt(), 7);
    // Writing ignores Position; reading never changes the data.
    reader.MarshalByte(1);
    // The byte went to the end of the data, while the read position stayed after the int.
    EXPECT_EQ(reader.Position(), 4);
    EXPECT_EQ(shared->Count(), 5);
    // Switching buffers also sets Position back to 0; left at 4, it would lie past the single byte
    // of the new buffer.
    reader.WrapOctets(std::make_shared<Octets>(Bytes{9}));
    EXPECT_EQ(reader.Position(), 0);
    EXPECT_EQ(reader.UnmarshalByte(), 9);

    EXPECT_THROW(reader.SetPosition(-1), Aio::ArgumentOutOfRangeException);
    EXPECT_THROW(reader.Rollback(-3), Aio::ArgumentOutOfRangeException);
    EXPECT_THROW(reader.ResetWithSize(0), Aio::ArgumentOutOfRangeException);
    EXPECT_THROW(reader.UnmarshalFixedSizeBytes(-1), Aio::ArgumentOutOfRangeException);
    EXPECT_THROW(reader.SetData(nullptr), Aio::ArgumentNullException);
    // Still 1 from the byte read above, so none of the refused calls moved the position or
    // replaced the buffer.
    EXPECT_EQ(reader.Position(), 1);

    OctetsStream grown;
    // A thousand ints of four bytes make 4000 bytes, which round up to a capacity of 4096.
    for (int i = 0; i < 1000; ++i)
        grown.MarshalInt(i);
    // Moves Position to 4, so that the check for 0 after Reset proves something.
    grown.UnmarshalInt();
    EXPECT_EQ(grown.Data()->Capacity(), 4096);
    // Clears both halves of the state: the buffer falls back to the default storage with no
    // content, and reading starts again at 0.
    grown.Reset();
    EXPECT_EQ(grown.Data()->Capacity(), 128);
    EXPECT_EQ(grown.Data()->Count(), 0);
    EXPECT_EQ(grown.Position(), 0);
    EXPECT_EQ(OctetsStream(1000).Data()->Capacity(), 1024);
}

// The table stream: segment layouts and what ReadCfg makes of them, the
// value encodings, and the failures with the segment, offset and table they
// name.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/fixtures/PackWriter.h"
#include "config/fixtures/StreamWriter.h"
#include "config/framework/Stream.h"
#include "engine/io/ZipArchive.h"

namespace {

using Config::Stream;
using Config::Fixtures::StreamWriter;
using Bytes = std::vector<std::uint8_t>;

// A stream over in-memory segments, each handed out `chunk` bytes at a time
// (0: at once), so that values also straddle chunk boundaries.
std::unique_ptr<Stream> Over(std::vector<Bytes> segments, std::size_t chunk = 0) {
    std::vector<std::unique_ptr<Config::SegmentReader>> readers;
    for (std::size_t i = 0; i < segments.size(); ++i)
        readers.push_back(Config::SegmentReader::FromBytes("s" + std::to_string(i), std::move(segments[i]), chunk));
    return std::make_unique<Stream>(std::move(readers));
}

// One table of Int32 rows: name, count, values.
Bytes Table(const std::string& name, std::vector<std::int32_t> rows, std::string_view tail = "") {
    StreamWriter w;
    w.Table(name, static_cast<std::int32_t>(rows.size()));
    for (std::int32_t v : rows)
        w.Int32(v);
    w.Raw(tail);
    return w.Take();
}

// What a dispatcher would see: every table name, each followed by reading
// its Int32 rows, until ReadCfg returns none; "!kind" ends it on a failure.
std::vector<std::string> Walk(Stream& s) {
    std::vector<std::string> seen;
    try {
        for (int guard = 0; guard < 20; ++guard) {
            const auto name = s.ReadCfg();
            if (!name) {
                seen.push_back("null");
                if (seen.size() > 1 && seen[seen.size() - 2] == "null") break;
                continue;
            }
            seen.push_back(*name);
            for (std::int32_t n = s.ReadInt32(); n > 0; --n)
                s.ReadInt32();
        }
    } catch (const Config::EndOfStreamError&) {
        seen.push_back("!end of stream");
    } catch (const Config::ArgumentOutOfRangeError&) {
        seen.push_back("!out of range");
    }
    return seen;
}

TEST(TableStream, SegmentLayoutsAndWhatReadCfgReturns) {
    struct Case {
        const char* what;
        std::vector<Bytes> segments;
        std::vector<std::string> seen;
    };
    const Bytes cut = [] {  // a row cut inside its second value
        Bytes b = Table("b.cut", {1, 2});
        b.resize(b.size() - 2);
        return b;
    }();
    const Case cases[] = {
        {"one empty segment", {{}}, {"null", "null"}},
        {"empty first segment", {{}, Table("a.one", {1})}, {"a.one", "null", "null"}},
        {"three one-table segments", {Table("a.x", {1}), Table("a.y", {2, 3}), Table("a.z", {})},
         {"a.x", "a.y", "a.z", "null", "null"}},
        {"two stray bytes after the last table", {Table("a.x", {1}, "\x01\x02"), Table("a.y", {2})},
         {"a.x", "a.y", "null", "null"}},
        {"three stray bytes in the last segment", {Table("a.x", {}, "abc")}, {"a.x", "null", "null"}},
        {"an empty segment after the first", {Table("a.x", {1}), {}, Table("a.y", {2})}, {"a.x", "!end of stream"}},
        {"a row cut inside a value", {Table("a.x", {1}), cut, Table("c.z", {})}, {"a.x", "b.cut", "!end of stream"}},
        {"a table name of negative length", {StreamWriter().RawString(-1, "").Take()}, {"!out of range"}},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : {std::size_t{0}, std::size_t{3}}) {
            SCOPED_TRACE(std::string(c.what) + " chunk " + std::to_string(chunk));
            auto s = Over(c.segments, chunk);
            EXPECT_EQ(Walk(*s), c.seen);
        }
    }
}

TEST(TableStream, ValueEncodings) {
    StreamWriter w;
    w.Int32(-2).Int64(-5000000000LL).Single(0.5f).Byte(2).Byte(0).String("").String("名字").Int32(7);
    w.Int32(-3).Int32(99);               // a list of count -3, then the next value
    w.Int32List({4, 5});                 // a list of two
    w.RawString(3, "a\xFF" "b");         // invalid UTF-8
    w.RawString(2, "\xE4\xB8");          // a sequence cut short
    auto s = Over({w.Take()}, 5);
    EXPECT_EQ(s->ReadInt32(), -2);
    EXPECT_EQ(s->ReadInt64(), -5000000000LL);
    EXPECT_EQ(s->ReadSingle(), 0.5f);
    EXPECT_TRUE(s->ReadBool());
    EXPECT_FALSE(s->ReadBool());
    EXPECT_EQ(s->ReadString(), "");
    EXPECT_EQ(s->ReadString(), "名字");
    EXPECT_EQ(s->ReadSize(), 7);
    const auto readInt = [&] { return s->ReadInt32(); };
    EXPECT_TRUE(s->ReadList(readInt).empty());
    EXPECT_EQ(s->current().offset(), 4u + 8 + 4 + 1 + 1 + 4 + 10 + 4 + 4);  // only the count was consumed
    EXPECT_EQ(s->ReadInt32(), 99);
    EXPECT_EQ(s->ReadList(readInt), (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(s->ReadString(), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(s->ReadString(), "\xEF\xBF\xBD");
}

// Number lists are copied at once when they lie in one chunk and read item
// by item across chunks; both give the same values and the same failures.
TEST(TableStream, NumberListsReadTheSameInOneChunkOrAcross) {
    StreamWriter w;
    w.Int32(3).Int32(-1).Int32(2).Int32(0x7FFFFFFF);
    w.Int32(2).Int64(-5000000000LL).Int64(7);
    w.Int32(2).Single(0.5f).Single(-2.0f);
    w.Int32(-4).Int32(0);                // a negative and an empty count
    w.Int32(1000).Int32(1);              // a count far beyond the bytes behind it
    const Bytes bytes = w.Take();
    for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{6}}) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        auto s = Over({bytes}, chunk);
        EXPECT_EQ(s->ReadNumberList<std::int32_t>(), (std::vector<std::int32_t>{-1, 2, 0x7FFFFFFF}));
        EXPECT_EQ(s->ReadNumberList<std::int64_t>(), (std::vector<std::int64_t>{-5000000000LL, 7}));
        EXPECT_EQ(s->ReadNumberList<float>(), (std::vector<float>{0.5f, -2.0f}));
        EXPECT_TRUE(s->ReadNumberList<std::int32_t>().empty());
        EXPECT_TRUE(s->ReadNumberList<std::int32_t>().empty());
        EXPECT_THROW(s->ReadNumberList<std::int32_t>(), Config::EndOfStreamError);
    }
}

TEST(TableStream, MapsFillAKeyedListInStreamOrder) {
    StreamWriter w;
    w.Int32(2).Int32(3).String("c").Int32(1).String("a");
    w.Int32(2).Int32(1).String("x").Int32(1).String("y");  // a key twice
    auto s = Over({w.Take()});
    Config::KeyedList<std::int32_t, std::string> map;
    s->ReadMap(map, [&] { return s->ReadInt32(); }, [&] { return s->ReadString(); });
    EXPECT_EQ(map.ToString(), "{3=c, 1=a}");
    Config::KeyedList<std::int32_t, std::string> dup;
    EXPECT_THROW(s->ReadMap(dup, [&] { return s->ReadInt32(); }, [&] { return s->ReadString(); }),
                 Config::DuplicateKeyError);
}

// Each failure: its type, and the segment, offset and table it names.
TEST(TableStream, FailuresNameSegmentOffsetAndTable) {
    struct Case {
        const char* what;
        Bytes segment;
        std::function<void(Stream&)> read;
        bool endOfStream;
        std::uint64_t offset;
        std::string table;
    };
    const Case cases[] = {
        {"negative string count", StreamWriter().Table("a.t", 1).RawString(-5, "").Take(),
         [](Stream& s) { s.ReadCfg(), s.ReadInt32(), s.ReadString(); }, false, 11, "a.t"},
        {"overlong string count", StreamWriter().Table("a.t", 1).RawString(100, "abc").Take(),
         [](Stream& s) { s.ReadCfg(), s.ReadInt32(), s.ReadString(); }, true, 11, "a.t"},
        {"huge string count", StreamWriter().RawString(0x7FFFFFFF, "abc").Take(),
         [](Stream& s) { s.ReadString(); }, true, 0, ""},
        {"Int32 cut short", StreamWriter().Table("a.t", 1).Raw("\x01\x02").Take(),
         [](Stream& s) { s.ReadCfg(), s.ReadInt32(), s.ReadInt32(); }, true, 11, "a.t"},
        {"Int64 cut short", StreamWriter().Int32(1).Take(), [](Stream& s) { s.ReadInt64(); }, true, 0, ""},
        {"Bool at the end", StreamWriter().Take(), [](Stream& s) { s.ReadBool(); }, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Over({c.segment}, 2);
        try {
            c.read(*s);
            ADD_FAILURE() << "no failure";
        } catch (const Config::StreamError& e) {
            EXPECT_EQ(dynamic_cast<const Config::EndOfStreamError*>(&e) != nullptr, c.endOfStream) << e.what();
            EXPECT_EQ(e.segment(), "s0");
            EXPECT_EQ(e.offset(), c.offset);
            EXPECT_EQ(e.table(), c.table);
            const std::string text = e.what();
            EXPECT_NE(text.find("\"s0\" at byte " + std::to_string(c.offset)), std::string::npos) << text;
            if (!c.table.empty()) {
                EXPECT_NE(text.find("table \"" + c.table + "\""), std::string::npos) << text;
            }
        }
    }
}

TEST(TableStream, AStreamNeedsAtLeastOneSegment) {
    EXPECT_THROW(Stream(std::vector<std::unique_ptr<Config::SegmentReader>>{}), Config::ArgumentOutOfRangeError);
}

// Over real zip entries: segments larger than the inflate chunk, values
// spread across chunk boundaries, the next segment reached by ReadCfg.
TEST(TableStream, ReadsStraightFromZipEntries) {
    StreamWriter first;
    const int rows = 20000;
    first.Table("big.rows", rows);
    for (int i = 0; i < rows; ++i)
        first.Int32(i).String("row " + std::to_string(i)).Single(i * 0.25f).Bool(i % 3 == 0);
    const Bytes second = Table("small.one", {42});
    auto a = engine::Zip::Archive::FromBytes(Config::Fixtures::PackWriter::SegmentArchive("a", first.bytes()), "a.zip");
    auto b = engine::Zip::Archive::FromBytes(Config::Fixtures::PackWriter::SegmentArchive("b", second, false), "b.zip");
    std::vector<std::unique_ptr<Config::SegmentReader>> readers;
    readers.push_back(Config::SegmentReader::FromEntry(a->OpenEntry(0)));
    readers.push_back(Config::SegmentReader::FromEntry(b->OpenEntry(0)));
    EXPECT_EQ(readers[0]->name(), "a.zip [a]");
    Stream s(std::move(readers));
    ASSERT_EQ(s.ReadCfg(), "big.rows");
    ASSERT_EQ(s.ReadInt32(), rows);
    for (int i = 0; i < rows; ++i) {
        ASSERT_EQ(s.ReadInt32(), i);
        ASSERT_EQ(s.ReadString(), "row " + std::to_string(i));
        ASSERT_EQ(s.ReadSingle(), i * 0.25f);
        ASSERT_EQ(s.ReadBool(), i % 3 == 0);
    }
    EXPECT_EQ(s.ReadCfg(), "small.one");
    EXPECT_EQ(s.ReadInt32(), 1);
    EXPECT_EQ(s.ReadInt32(), 42);
    EXPECT_EQ(s.ReadCfg(), std::nullopt);
}

}  // namespace

// The host's zip layer: archives from memory and from files, lookup by exact
// name, ignoring letter case and by position, streamed reads that equal a
// whole read, and the inflation cap for whole and streamed entries.

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/app/Settings.h"
#include "engine/io/ZipArchive.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Zip::Archive;
using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// Compressible but not trivial: runs of a random byte.
Bytes Sample(std::size_t n, unsigned seed) {
    // A fixed seed gives the same bytes on each run, so sizes and damaged positions in the tests
    // below are repeatable.
    std::mt19937 rng(seed);
    Bytes out(n);
    for (std::size_t i = 0; i < n;) {
        const auto value = static_cast<std::uint8_t>(rng());
        // Runs are 1 to 9 bytes long. The i < n test cuts the last one short so that exactly n
        // bytes are written.
        for (std::size_t run = rng() % 9 + 1; run && i < n; --run)
            out[i++] = value;
    }
    return out;
}

// Drains a stream up to the empty chunk that marks its end, and optionally counts the chunks. It
// expects each chunk to fit kChunkSize, so it does not suit a deflated entry opened whole, which
// arrives as one larger chunk.
Bytes Streamed(engine::Zip::EntryStream& s, std::size_t* chunks = nullptr) {
    Bytes out;
    for (auto chunk = s.NextChunk(); !chunk.empty(); chunk = s.NextChunk()) {
        EXPECT_LE(chunk.size(), engine::Zip::EntryStream::kChunkSize);
        out.insert(out.end(), chunk.begin(), chunk.end());
        if (chunks) ++*chunks;
    }
    return out;
}

// Returns the message of a Zip::Error, or "no error" so that a missing exception shows up as a
// plain text mismatch. Exceptions of other types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const engine::Zip::Error& e) {
        return e.what();
    }
    return "no error";
}

TEST(ZipArchive, MemoryAndFileSourcesReadTheSameEntries) {
    const Bytes big = Sample(300 * 1024, 1);
    const Bytes zip = engine::Zip::Write({{"Tables", big, true}, {"note.txt", Text("hi"), false}});
    testsupport::TempDir dir;
    dir.Write("pack/a.zip", std::string(zip.begin(), zip.end()));

    std::vector<std::unique_ptr<Archive>> archives;
    archives.push_back(Archive::FromBytes(zip, "mem.zip"));
    // zip is declared before the archives and so destroyed after them; a view of its bytes stays
    // valid for as long as they are used.
    archives.push_back(Archive::FromView(zip, "view.zip"));
    archives.push_back(Archive::FromFile(dir.path() / "pack/a.zip"));
    for (auto& a : archives) {
        SCOPED_TRACE(a->name());
        ASSERT_EQ(a->EntryCount(), 2u);
        EXPECT_EQ(a->EntryName(0), "Tables");
        EXPECT_EQ(a->EntryName(1), "note.txt");
        EXPECT_EQ(a->DeclaredSize(0), big.size());
        EXPECT_EQ(a->ReadEntry(0), big);
        EXPECT_EQ(a->ReadEntry(1), Text("hi"));
    }
    // Given no name of its own, a file archive is called by its path, and that name begins its
    // error messages.
    EXPECT_EQ(archives[2]->name(), (dir.path() / "pack/a.zip").string());
}

TEST(ZipArchive, LookupByExactNameIgnoringCaseAndByPosition) {
    const Bytes zip = engine::Zip::Write({{"a", Text("1")}, {"Common.Tables", Text("2")}, {"b", Text("3")}});
    auto a = Archive::FromBytes(zip, "t.zip");
    struct Case {
        const char* name;
        bool ignoreCase;
        std::optional<std::size_t> index;
    };
    // "Common.Table" is one letter short of an entry name: ignoring case must still compare whole
    // names, not prefixes.
    const Case cases[] = {
        {"Common.Tables", false, 1}, {"common.tables", false, std::nullopt}, {"common.tables", true, 1},
        {"COMMON.TABLES", true, 1},  {"Common.Table", true, std::nullopt},   {"", true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a->FindEntry(c.name, c.ignoreCase), c.index) << c.name << " " << c.ignoreCase;
    EXPECT_EQ(a->ReadEntry(2), Text("3"));
    EXPECT_EQ(ErrorOf([&] { a->ReadEntry(3); }), "t.zip: no entry at position 3 (the archive has 3)");
}

TEST(ZipArchive, ChunkedReadsEqualAWholeRead) {
    for (bool deflate : {true, false}) {
        SCOPED_TRACE(deflate);
        // Three full chunks plus 123 bytes cannot fit in three chunks, which is why at least four
        // are expected below.
        const Bytes big = Sample(3 * engine::Zip::EntryStream::kChunkSize + 123, 7);
        const Bytes zip = engine::Zip::Write({{"seg", big, deflate}});
        auto a = Archive::FromBytes(zip, "t.zip");
        std::size_t chunks = 0;
        auto s = a->OpenEntry(0);
        EXPECT_EQ(Streamed(*s, &chunks), big);
        EXPECT_GE(chunks, 4u);  // bounded by the chunk buffer, never the whole entry at once
        EXPECT_EQ(s->inflatedSoFar(), big.size());
        EXPECT_TRUE(s->NextChunk().empty());  // stays at its end

        // Read() in odd sizes across chunk boundaries gives the same bytes.
        auto r = a->OpenEntry(0);
        Bytes pieces;
        std::uint8_t buf[1000];
        // Read() returns how many bytes it wrote and 0 at the end. Only the first n bytes of buf
        // are new, so only those are appended.
        for (std::size_t n; (n = r->Read(buf, sizeof buf)) > 0;)
            pieces.insert(pieces.end(), buf, buf + n);
        EXPECT_EQ(pieces, big);
    }
}

TEST(ZipArchive, TheCapRefusesWholeAndStreamedEntries) {
    const Bytes data = Sample(5000, 3);
    const Bytes zip = engine::Zip::Write({{"seg", data, true}});
    auto a = Archive::FromBytes(zip, "pack/a.zip");
    a->SetMaxInflatedSize(4999);
    EXPECT_EQ(ErrorOf([&] { a->ReadEntry(0); }),
              "pack/a.zip: entry [seg] declares 5000 bytes, above the limit of 4999");
    EXPECT_EQ(ErrorOf([&] { a->OpenEntry(0); }),
              "pack/a.zip: entry [seg] declares 5000 bytes, above the limit of 4999");
    // A limit equal to the entry's size is accepted, so the cap is inclusive: 5000 bytes pass at
    // 5000 and are refused at 4999.
    a->SetMaxInflatedSize(5000);
    EXPECT_EQ(a->ReadEntry(0), data);

    // The setting gives new archives their cap.
    engine::Settings::Set("zip.maxInflatedSize", std::int64_t{100});
    EXPECT_EQ(Archive::FromBytes(zip, "b.zip")->maxInflatedSize(), 100u);
    // The setting is global and outlives the archives, so it is removed both to check the default
    // and to keep the cap of 100 out of other tests.
    engine::Settings::Remove("zip.maxInflatedSize");
    EXPECT_EQ(Archive::FromBytes(zip, "b.zip")->maxInflatedSize(),
              static_cast<std::size_t>(engine::Zip::DEFAULT_MAX_INFLATED_SIZE));
}

// Sizes in the local and central headers patched to understate the entry,
// so only the bytes actually inflated can show it is too big.
TEST(ZipArchive, AStreamedEntryThatInflatesPastTheCapFails) {
    const Bytes data(200000, 'x');
    Bytes zip = engine::Zip::Write({{"seg", data, true}});
    // Zip header numbers are little-endian: the bytes 50 4B 01 02 read as 0x02014B50.
    auto read32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(zip[at + i]) << (8 * i);
        return v;
    };
    auto patch32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // The central directory follows the only entry: a 30-byte local header, the 3-byte name "seg",
    // then the compressed data, whose length is stored at offset 18. This holds only without an
    // extra field or other bytes in between, so the signature is checked before anything is
    // patched.
    const std::size_t central = 30 + 3 + read32(18);
    ASSERT_EQ(read32(central), 0x02014B50u);
    // The uncompressed size is at offset 22 of the local header and offset 24 of the central one.
    // Both get the same value so that the headers still agree with each other.
    patch32(22, 1000);
    patch32(central + 24, 1000);

    auto a = Archive::FromBytes(zip, "pack/a.zip");
    // The cap lies between the declared 1000 and the real 200000 bytes: opening passes, and only
    // counting the bytes during inflation can stop the read.
    a->SetMaxInflatedSize(100000);
    auto s = a->OpenEntry(0);  // declares 1000: accepted
    EXPECT_EQ(ErrorOf([&] { Streamed(*s); }), "pack/a.zip: entry [seg] inflates past the limit of 100000 bytes");
}

TEST(ZipArchive, DamagedArchivesAndFilesFailNamingTheArchive) {
    testsupport::TempDir dir;
    dir.Write("bad.zip", "not a zip at all");
    // Paired by index with names below, so a new case needs its entry at the same position in both
    // arrays.
    const std::string cases[] = {
        ErrorOf([] { Archive::FromBytes(Text("PK\x03\x04 nonsense"), "mem.zip"); }),
        ErrorOf([] { Archive::FromBytes({}, "empty.zip"); }),
        ErrorOf([&] { Archive::FromFile(dir.path() / "bad.zip", "bad.zip"); }),
        ErrorOf([&] { Archive::FromFile(dir.path() / "missing.zip", "missing.zip"); }),
    };
    const char* names[] = {"mem.zip: ", "empty.zip: ", "bad.zip: ", "missing.zip: cannot open the archive"};
    // rfind from position 0 can match only at the very start, which makes this a prefix test;
    // wording after the prefix is left open.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].rfind(names[i], 0), 0u) << cases[i];
}

TEST(ZipArchive, AnArchiveWithoutEntriesOpensEmpty) {
    // An archive written with no entries is still a valid zip, unlike the zero bytes refused in
    // the test above.
    auto a = Archive::FromBytes(engine::Zip::Write({}), "none.zip");
    EXPECT_EQ(a->EntryCount(), 0u);
    EXPECT_EQ(ErrorOf([&] { a->EntryName(0); }), "none.zip: no entry at position 0 (the archive has 0)");
}

TEST(ZipArchive, ClosingTheArchiveEndsItsStreams) {
    const Bytes zip = engine::Zip::Write({{"seg", Sample(200000, 5), true}});
    auto a = Archive::FromBytes(zip, "a.zip");
    auto s = a->OpenEntry(0);
    // One chunk is read first, so the archive is closed while the stream is partway through its
    // entry. The stream object remains usable but reports an error when read.
    EXPECT_FALSE(s->NextChunk().empty());
    a->Close();
    EXPECT_FALSE(a->IsOpen());
    EXPECT_EQ(ErrorOf([&] { s->NextChunk(); }), "a.zip: entry [seg] read after the archive was closed");
    EXPECT_EQ(ErrorOf([&] { a->OpenEntry(0); }), "a.zip: the archive is closed");
    a->Close();  // again: nothing happens
}

TEST(ZipArchive, ADamagedEntryFailsWhileStreaming) {
    Bytes data = Sample(100000, 9);
    Bytes zip = engine::Zip::Write({{"seg", data, false}});
    zip[30 + 3 + 5000] ^= 0xFF;  // inside the stored data: the checksum no longer matches
    auto a = Archive::FromBytes(zip, "a.zip");
    auto s = a->OpenEntry(0);
    // The entry is stored, so there is no deflate data to trip over and opening succeeds. The
    // whole drain sits inside ErrorOf because a checksum can be compared only once all the bytes
    // have been read.
    const std::string error = ErrorOf([&] { Streamed(*s); });
    EXPECT_EQ(error.rfind("a.zip: entry [seg]", 0), 0u) << error;
}

// Entries read whole: a deflated one comes as one chunk equal to a whole
// read, then the end; whatever is wrong with it is found before any byte is
// handed out; a stored one streams as usual.
TEST(ZipArchive, EntriesInflatedWholeMatchOrFailBeforeAnyByte) {
    const Bytes data = Sample(300000, 11);
    const Bytes zip = engine::Zip::Write({{"seg", data, true}, {"raw", data, false}});
    auto entryData = [&](const Bytes& z) {  // where the first entry's deflate data starts, and its length
        // Offset 28 holds the length of the local header's extra field, which lies between the
        // 3-byte name and the data.
        const std::size_t start = 30 + 3 + (z[28] | (z[29] << 8));
        const std::size_t size = z[18] | (z[19] << 8) | (z[20] << 16) | (static_cast<std::size_t>(z[21]) << 24);
        return std::pair{start, size};
    };
    {
        auto a = Archive::FromBytes(zip, "a.zip");
        auto s = a->OpenEntryWhole(0);
        // Read by hand rather than with Streamed, whose chunk size check this single 300000-byte
        // chunk would not meet.
        const auto chunk = s->NextChunk();
        EXPECT_EQ(Bytes(chunk.begin(), chunk.end()), data);
        EXPECT_TRUE(s->NextChunk().empty());
        EXPECT_TRUE(s->NextChunk().empty());
        std::size_t chunks = 0;
        auto stored = a->OpenEntryWhole(1);
        EXPECT_EQ(Streamed(*stored, &chunks), data);
        EXPECT_GT(chunks, 1u);
    }
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::size_t cap;
        std::string error;
    };
    // Each error is compared as a prefix. The damaged deflate row names only the archive and
    // entry, since the rest depends on what the inflater runs into.
    const Case cases[] = {
        {"above the cap", [](Bytes&) {}, 1000, "a.zip: entry [seg] declares 300000 bytes, above the limit of 1000"},
        {"a wrong checksum",
         [](Bytes& z) {
             // The checksum is at offset 14 of the local header and offset 16 of the directory
             // entry, found by its signature 50 4B 01 02. Both copies are flipped alike, so they
             // agree with each other and only the data contradicts them.
             z[14] ^= 0xFF;  // the local header's and the directory's copies
             for (std::size_t i = 0; i + 4 <= z.size(); ++i)
                 if (z[i] == 0x50 && z[i + 1] == 0x4B && z[i + 2] == 1 && z[i + 3] == 2) {
                     z[i + 16] ^= 0xFF;
                     break;
                 }
         },
         1 << 20, "a.zip: entry [seg] is damaged after 300000 bytes: CRC error"},
        {"damaged deflate data",
         [&](Bytes& z) {
             const auto [start, size] = entryData(z);
             // Changes 64 bytes from the middle of the compressed data, leaving the headers and
             // the start of the stream intact.
             for (std::size_t i = start + size / 2; i < start + size / 2 + 64; ++i)
                 z[i] ^= 0x5A;
         },
         1 << 20, "a.zip: entry [seg] "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that one case's damage does not reach the next.
        Bytes z = zip;
        c.damage(z);
        auto a = Archive::FromBytes(z, "a.zip");
        // 1 << 20 is 1048576, well above the 300000 bytes, so in the damage cases the cap plays no
        // part in the error.
        a->SetMaxInflatedSize(c.cap);
        std::size_t handedOut = 0;
        const std::string error = ErrorOf([&] {
            auto s = a->OpenEntryWhole(0);
            for (auto chunk = s->NextChunk(); !chunk.empty(); chunk = s->NextChunk())
                handedOut += chunk.size();
        });
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        // The count is kept outside the lambda so it survives the exception. Zero means the error
        // came before the first chunk, where chunked streaming could already have delivered some
        // data.
        EXPECT_EQ(handedOut, 0u);
    }
    // Closed before the first read: no data to inflate.
    auto a = Archive::FromBytes(zip, "a.zip");
    auto s = a->OpenEntryWhole(0);
    a->Close();
    EXPECT_EQ(ErrorOf([&] { s->NextChunk(); }), "a.zip: entry [seg] read after the archive was closed");
}

}  // namespace

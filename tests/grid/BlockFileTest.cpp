// Block files: the entry layout (checked against hand-written bytes), the
// reader's hit-type table and counts, frame slicing, and the load errors.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GridFixtures.h"
#include "engine/app/Settings.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "grid/files/StaticMapLoader.h"

using namespace Brisel;
using gridtest::Mask;

namespace {

// One column (0,0) with a grass mainland slab, top 12345 and thickness 45 in
// hundredths, region 1; column (0,1) empty; two stray bytes after the end.
const std::vector<std::uint8_t> kHandWritten = {
    0x02, 0x00,              // version 2
    0x00, 0x00, 0x00, 0x00,  // StartX 0
    0x00, 0x00, 0x00, 0x00,  // StartZ 0
    0x00, 0x00, 0x00, 0x3F,  // Step 0.5
    0x00, 0x00, 0x80, 0x3F,  // MaxHeightThatCanWalk 1.0
    0x01, 0x00,              // GridCountX 1
    0x02, 0x00,              // GridCountZ 2
    0x01,                    // column (0,0): one slab
    0x62,                    //   mask: terrain 6, mainland
    0x39, 0x30,              //   top 12345
    0x2D, 0x00,              //   thickness 45
    0x01, 0x00,              //   region 1
    0x00,                    // column (0,1): empty
    0xFF, 0xFF,              // ignored
};

// Reads a whole entry in one call, with no world or ticks. The name given to the reader is the one
// load errors quote, so the header tests below search for "blockcfg/test". An empty hit table adds
// no mask bits.
std::unique_ptr<StaticMap> ReadEntry(const std::vector<std::uint8_t>& entry, std::vector<int> hit = {}) {
    StaticMapLoader loader(5);
    return loader.LoadNow(ByteReader(entry, "blockcfg/test"), hit);
}

// Coroutines are started on a component, so the sliced reads need some behaviour to run on. This
// one adds nothing of its own.
struct Host : engine::GameBehaviour {};

}  // namespace

// Reads the bytes above without the writer's help, so a mistake made alike in writer and reader
// cannot cancel out.
TEST(BlockFileFormat, HandWrittenBytesReadAsDescribed) {
    auto map = ReadEntry(kHandWritten);
    EXPECT_FLOAT_EQ(map->step(), 0.5f);
    EXPECT_FLOAT_EQ(map->maxHeightThatCanWalk, 1.0f);
    EXPECT_EQ(map->collider.gridCountX, 1);
    EXPECT_EQ(map->collider.gridCountZ, 2);
    ASSERT_EQ(map->GetCubeArray(0, 0).size(), 1u);
    const GridCube& c = map->GetCubeArray(0, 0)[0];
    // The file holds the top and a thickness, not a bottom: 12345 / 100 = 123.45, and (12345 - 45)
    // / 100 = 123.00.
    EXPECT_FLOAT_EQ(c.topY, 123.45f);
    EXPECT_FLOAT_EQ(c.bottomY, 123.0f);
    // 0x62 carries 6 in its upper four bits and the mainland bit in its lower four.
    EXPECT_EQ(c.GetTerrainType(), 6);
    EXPECT_TRUE(c.IsMainland());
    EXPECT_EQ(c.regionID, 1);
    EXPECT_TRUE(map->GetCubeArray(0, 1).empty());
    // The total counts slabs, not columns: the empty column (0,1) adds nothing.
    EXPECT_EQ(map->totalCubeCount, 1);
    EXPECT_EQ(map->maxRegionCubeCount, 1);
}

TEST(BlockFileFormat, WriterProducesTheSameBytes) {
    // The same map as the hand-written one, given in world units. The writer has to turn 123.45
    // and 123.0 into top 12345 and thickness 45.
    auto m = BlockFile::Map::Make(1, 2, 0.5f, 1.0f);
    m.Column(0, 0).push_back({0x62, 123.45f, 123.0f, 1});
    const auto bytes = BlockFile::Write(m);
    // The two stray bytes at the end are left out of the comparison, since they are not part of
    // the format and the writer does not produce them.
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(kHandWritten.begin(), kHandWritten.end() - 2));
}

TEST(BlockFileFormat, HeightEncodingRoundsToHundredths) {
    // 123.4 rounds down to 123 and 123.5 rounds up to 124. 65535 is the largest value the unsigned
    // 16-bit field holds.
    EXPECT_EQ(BlockFile::EncodeHeight(0), 0);
    EXPECT_EQ(BlockFile::EncodeHeight(1.234f), 123);
    EXPECT_EQ(BlockFile::EncodeHeight(1.235f), 124);
    EXPECT_EQ(BlockFile::EncodeHeight(655.35f), 65535);
    // -0.02 comes to -2 and 655.36 to 65536, both just outside the field. They must throw, as a
    // wrapped value would read back as a valid but wrong height.
    for (float bad : {-0.02f, 655.36f, std::numeric_limits<float>::infinity()})
        EXPECT_THROW(BlockFile::EncodeHeight(bad), std::invalid_argument) << bad;
    // Thickness is rounded top minus rounded bottom, which can differ by one
    // from rounding the difference: 0.014 - 0.006 rounds to 1 - 1 = 0.
    auto m = BlockFile::Map::Make(1, 1, 1, 1);
    m.Column(0, 0).push_back({0, 0.014f, 0.006f, 0});
    auto read = ReadEntry(BlockFile::Write(m));
    // Top 1 and thickness 0 put both faces at 0.01. Rounding the difference instead (0.008 is 0.8
    // hundredths, so 1) would have put the bottom at 0.
    EXPECT_FLOAT_EQ(read->GetCubeArray(0, 0)[0].topY, 0.01f);
    EXPECT_FLOAT_EQ(read->GetCubeArray(0, 0)[0].bottomY, 0.01f);
    // The slab count of a column is a single byte, so 255 is the most a column can hold and 256
    // has to be refused.
    m.Column(0, 0).assign(256, {0, 1, 0, 0});
    EXPECT_THROW(BlockFile::Write(m), std::invalid_argument);
    // Top 1 below bottom 2 would need a thickness of -100, which the unsigned field cannot
    // express.
    m.Column(0, 0) = {{0, 1, 2, 0}};
    EXPECT_THROW(BlockFile::Write(m), std::invalid_argument);
}

// The table is indexed by terrain type. An entry of 2 adds MASK_IGNORE_HIT and an entry of 1 adds
// MASK_ALWAYS_HIT_BY_CLICK, on top of the bits read from the file.
TEST(BlockFileReader, HitTypeTableSetsMaskBits) {
    struct Case {
        int terrain;
        std::vector<int> table;
        // Bits expected in addition to the terrain and mainland bits that each case writes to the
        // file.
        std::uint8_t addedBits;
    };
    const Case cases[] = {
        {2, {0, 0, 2}, GridCube::MASK_IGNORE_HIT},
        {2, {0, 0, 1}, GridCube::MASK_ALWAYS_HIT_BY_CLICK},
        {2, {}, 0},
        {2, {0, 0, 7}, 0},  // unknown hit types leave the mask alone
        {9, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, GridCube::MASK_IGNORE_HIT},
        {9, {2, 2}, 0},  // a short table gives 0 past its end
        {15, std::vector<int>(16, 1), GridCube::MASK_ALWAYS_HIT_BY_CLICK},
        {0,
         [] {
             // 16 has the same low four bits as 0, so if the entry at 16 leaked onto terrain 0 it
             // would show up here as MASK_IGNORE_HIT.
             std::vector<int> t(20, 0);
             t[16] = 2;
             return t;
         }(),
         0},  // entries past 16 are ignored
    };
    for (const Case& c : cases) {
        auto m = BlockFile::Map::Make(1, 1, 0.5f, 1);
        m.Column(0, 0) = {{Mask(c.terrain, GridCube::MASK_MAINLAND), 1, 0, 1}};
        auto map = gridtest::LoadMap(m, c.table);
        // The whole mask is compared, so losing the terrain or mainland bits fails as surely as a
        // wrong added bit.
        EXPECT_EQ(map->GetCubeArray(0, 0)[0].mask, Mask(c.terrain, GridCube::MASK_MAINLAND) | c.addedBits)
            << "terrain " << c.terrain;
    }
    // Bits already in the file stay set.
    auto m = BlockFile::Map::Make(1, 1, 0.5f, 1);
    // The table asks for the always-hit bit on terrain 2 while the file already has the ignore
    // bit. The table only adds bits, so the ignore bit must survive.
    m.Column(0, 0) = {{Mask(2, GridCube::MASK_IGNORE_HIT), 1, 0, 1}};
    EXPECT_TRUE(gridtest::LoadMap(m, {0, 0, 1})->GetCubeArray(0, 0)[0].HaveMask(GridCube::MASK_IGNORE_HIT));
}

TEST(BlockFileReader, CountsEverySlabAndRegionOne) {
    auto m = BlockFile::Map::Make(2, 2, 0.5f, 1);
    m.Column(0, 0) = {{Mask(0, GridCube::MASK_INVALID), 1, 0, 1}, {Mask(0), 3, 2, 2}};
    // Region 1 appears once in column (0,0) and twice here, which gives 3. The slabs of regions 2
    // and 3 count only towards the total of 2 + 3 = 5.
    m.Column(1, 1) = {{Mask(1), 1, 0, 1}, {Mask(2), 3, 2, 1}, {Mask(3), 6, 5, 3}};
    auto map = gridtest::LoadMap(m);
    EXPECT_EQ(map->totalCubeCount, 5);
    EXPECT_EQ(map->maxRegionCubeCount, 3);  // the invalid slab counts too
    const auto column = map->GetCubeArray(1, 1);
    ASSERT_EQ(column.size(), 3u);
    // The index is the position within the column and starts again at 0 for each one, even though
    // two slabs were read before this column.
    for (std::size_t j = 0; j < 3; ++j)
        EXPECT_EQ(column[j].indexOfCubeArray, j);
    EXPECT_EQ(column[2].GetTerrainType(), 3);
    EXPECT_TRUE(map->GetCubeArray(0, 1).empty());
}

TEST(BlockFileReader, ReadsInSlicesOfColumnsOneSlicePerFrame) {
    struct Case {
        int countX;
        int framesAfterStart;  // ticks until the result is set
    };
    // With slices of 5 columns, 4 finish inside StartCoroutine, 7 wait once and 10 wait twice, so
    // a frame also passes after a last full slice. 200 columns take 5 frames and not 40, so slices
    // are wider on a large grid.
    const Case cases[] = {{0, 0}, {4, 0}, {7, 1}, {10, 2}, {200, 5}};
    for (const Case& c : cases) {
        engine::World world;
        Host* host = world.CreateGameObject("loader")->AddComponent<Host>();
        auto m = BlockFile::Map::Make(static_cast<std::uint16_t>(c.countX), 3, 0.5f, 1);
        // One slab in each column makes the total countX * 3, so a column skipped or read twice at
        // a slice border changes the count. A grid of width 0 must still give a map, with no
        // slabs.
        for (auto& column : m.columns)
            column.push_back({0, 1, 0, 1});
        const auto bytes = BlockFile::Write(m);
        StaticMapLoader loader(5);
        host->StartCoroutine(loader.LoadStaticMap(ByteReader(bytes, "blockcfg/slices"), {}));
        int ticks = 0;
        // The limit of 10 ticks turns a load that never ends into a failed assertion instead of a
        // hang.
        while (!loader.GetResult() && ticks < 10) {
            world.Tick(0.02f);
            ++ticks;
        }
        ASSERT_NE(loader.GetResult(), nullptr) << c.countX;
        EXPECT_EQ(ticks, c.framesAfterStart) << c.countX;
        EXPECT_EQ(loader.GetResult()->totalCubeCount, c.countX * 3);
    }
    // A width of 0 is raised to 1, since a slice without columns would make no progress.
    EXPECT_EQ(StaticMapLoader(0).pieceX, 1);
}

TEST(BlockFileReader, AnErrorEndsTheSlicedReadWithoutAResult) {
    engine::World world;
    Host* host = world.CreateGameObject("loader")->AddComponent<Host>();
    // 12 columns in slices of 5 put the cut at x = 11, behind the first two slices. The failure
    // therefore comes up in a later tick and not in StartCoroutine.
    auto m = BlockFile::Map::Make(12, 2, 0.5f, 1);
    for (auto& column : m.columns)
        column.push_back({0, 1, 0, 1});
    auto bytes = BlockFile::Write(m);
    // A column with one slab takes 8 bytes (count 1, mask 1, top 2, thickness 2, region 2). The 5
    // left end in the middle of the thickness, and the header check still passes.
    bytes.resize(bytes.size() - 3);  // the last column is cut short
    engine::LogCapture capture;
    StaticMapLoader loader(5);
    auto handle = host->StartCoroutine(loader.LoadStaticMap(ByteReader(bytes, "blockcfg/cut"), {}));
    for (int i = 0; i < 5 && handle.IsRunning(); ++i)
        world.Tick(0.02f);
    // The error must end the task without escaping from Tick. It arrives in the log under the
    // file's name, and the columns already read are not handed out as a result.
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(loader.GetResult(), nullptr);
    EXPECT_TRUE(capture.Contains("blockcfg/cut: unexpected end of data"));
}

TEST(BlockFileReader, BadHeadersAreLoadErrorsNamingTheFile) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float step;
        float walk;
        std::uint16_t countX, countZ;
        int columnBytes;  // bytes written after the header
        const char* expect;
    };
    // The step must be finite and above 0, the walk height finite and not negative. Every column
    // needs at least its count byte, so 3 x 3 columns cannot fit in 8 bytes. 65535 x 65535 is more
    // than a signed 32-bit integer holds, so that product must not wrap into a small count.
    const Case cases[] = {
        {0, 1, 1, 1, 1, "cell size"},        {-0.5f, 1, 1, 1, 1, "cell size"},
        {nan, 1, 1, 1, 1, "cell size"},      {inf, 1, 1, 1, 1, "cell size"},
        {0.5f, -1, 1, 1, 1, "walk height"},  {0.5f, nan, 1, 1, 1, "walk height"},
        {0.5f, inf, 1, 1, 1, "walk height"}, {0.5f, 1, 65535, 65535, 10, "cannot fit"},
        {0.5f, 1, 3, 3, 8, "cannot fit"},
    };
    for (const Case& c : cases) {
        ByteWriter w;
        // The header is written field by field, in the order shown in kHandWritten, so that each
        // case can hold values no proper map has.
        w.WriteUInt16(2);
        w.WriteSingle(0);
        w.WriteSingle(0);
        w.WriteSingle(c.step);
        w.WriteSingle(c.walk);
        w.WriteUInt16(c.countX);
        w.WriteUInt16(c.countZ);
        for (int i = 0; i < c.columnBytes; ++i)
            w.WriteByte(0);
        try {
            ReadEntry(w.bytes);
            // Reached only if the read succeeds. Without it a bad header that is accepted would
            // pass unnoticed.
            ADD_FAILURE() << "no error for " << c.expect;
        } catch (const GridLoadError& e) {
            EXPECT_NE(std::string(e.what()).find("blockcfg/test"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
}

TEST(BlockFileReader, TruncatedEntriesEndInAnErrorNotACrash) {
    // Every prefix of a valid entry shorter than its content fails cleanly.
    auto m = BlockFile::Map::Make(2, 2, 0.5f, 1);
    // The columns hold 0, 2, 1 and 0 slabs, so the cuts fall in the header, in count bytes and
    // inside slabs. The entry is 22 + 25 = 47 bytes, and the longest prefix lacks just the count
    // byte of the last, empty column.
    m.Column(0, 1) = {{Mask(1), 2, 1, 1}, {Mask(2), 5, 4, 1}};
    m.Column(1, 0) = {{Mask(0), 1, 0, 1}};
    const auto bytes = BlockFile::Write(m);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(ReadEntry(cut), GridLoadError) << n;
    }
    EXPECT_NO_THROW(ReadEntry(bytes));
    // Another version number reads the same way.
    auto other = bytes;
    // Changes the low byte of the version from 2 to 7. The reader does not reject or branch on it
    // here, and all 3 slabs are found.
    other[0] = 7;
    EXPECT_EQ(ReadEntry(other)->totalCubeCount, 3);
}

TEST(BlockFileContainer, EntryIsFoundByTheLastPathComponent) {
    auto m = BlockFile::Map::Make(1, 1, 0.5f, 1);
    m.Column(0, 0) = {{Mask(0), 2, 1, 1}};
    for (bool deflate : {true, false}) {
        // "other" stands first and is too short for a header, so taking the first entry instead of
        // looking for "town" would fail. Both stored and deflated entries have to work.
        const auto zip = engine::Zip::Write({{"other", {1, 2, 3}, deflate}, {"town", BlockFile::Write(m), deflate}});
        auto map = GridLoader::ReadBlockFile(zip, "blockcfg/town", {});
        EXPECT_FLOAT_EQ(map->GetCubeArray(0, 0)[0].topY, 2);
    }
}

TEST(BlockFileContainer, ContainerErrorsNameTheFile) {
    auto m = BlockFile::Map::Make(1, 1, 0.5f, 1);
    const auto good = gridtest::BlockZip(m, "town");
    auto damaged = good;
    // 22 bytes is the size of a zip end record without a comment. The entries before it stay
    // whole, but the directory can no longer be located.
    for (std::size_t i = damaged.size() - 22; i < damaged.size(); ++i)
        damaged[i] = 0;  // end record gone
    const std::vector<std::uint8_t> empty;
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o', '\n'};
    struct Case {
        // Points at the vectors above, which must outlive the table.
        const std::vector<std::uint8_t>* bytes;
        const char* name;
        const char* expect;
    };
    const Case cases[] = {
        {&good, "blockcfg/village", "no entry named [village]"},
        {&damaged, "blockcfg/town", "damaged archive, it cannot be read"},
        {&empty, "blockcfg/town", "damaged archive, it cannot be read: no bytes"},
        {&text, "blockcfg/town", "damaged archive, it cannot be read"},
    };
    for (const Case& c : cases) {
        try {
            GridLoader::ReadBlockFile(*c.bytes, c.name, {});
            ADD_FAILURE() << c.expect;
        } catch (const GridLoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
    }
    // The overload taking a path reads from disk. A file that does not exist must surface as the
    // same error type as a damaged one, so callers need one handler.
    EXPECT_THROW(GridLoader::ReadBlockFile(std::filesystem::path("/nonexistent/blockcfg/town"), {}),
                 GridLoadError);
}

TEST(BlockFileContainer, DeclaredSizeAboveTheCapIsRefusedBeforeInflating) {
    auto m = BlockFile::Map::Make(20, 20, 0.5f, 1);
    const auto zip = gridtest::BlockZip(m, "town");  // 22 + 400 bytes inflated
    // The setting is shared by the whole program, so it is removed at the end to keep the cap from
    // reaching other tests.
    engine::Settings::Set("grid.maxInflatedSize", std::int64_t{100});
    try {
        GridLoader::ReadBlockFile(zip, "blockcfg/town", {});
        ADD_FAILURE() << "cap not applied";
    } catch (const GridLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("above the limit of 100"), std::string::npos) << e.what();
    }
    // The limit is inclusive: an entry of exactly 422 bytes is accepted.
    engine::Settings::Set("grid.maxInflatedSize", std::int64_t{422});
    EXPECT_NO_THROW(GridLoader::ReadBlockFile(zip, "blockcfg/town", {}));
    engine::Settings::Remove("grid.maxInflatedSize");
}

TEST(BlockFileContainer, EntryShorterThanItsDeclaredSizeIsAnError) {
    // One-entry archives whose local and central headers claim more
    // uncompressed bytes than the entry holds. Stored: the sizes of the data
    // are stretched too, so the read runs into the next header.
    const std::vector<std::uint8_t> data(50, 7);
    // The two methods fail in different ways. A stored entry is stretched past its data, while a
    // deflated stream ends after 50 of the 60 bytes claimed.
    for (bool deflate : {false, true}) {
        auto zip = engine::Zip::Write({{"town", data, deflate}});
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
        // Local header: compressed size at 18, uncompressed at 22; the central
        // directory entry follows the data, with the same fields at 20 and 24.
        const std::size_t central = 30 + 4 + read32(18);
        // Checks for the signature of a central directory entry, so the patches below cannot land
        // on the wrong bytes unnoticed.
        ASSERT_EQ(read32(central), 0x02014B50u) << deflate;
        // In a stored entry compressed and uncompressed size are equal, so both are raised. The
        // deflated entry keeps its true compressed size, so the stream itself stays intact.
        if (!deflate) {
            patch32(18, 60);
            patch32(central + 20, 60);
        }
        // Local and central header get the same value, so the failure comes from the missing bytes
        // and not from two headers that disagree.
        patch32(22, 60);
        patch32(central + 24, 60);
        try {
            GridLoader::unZipBytes(zip, "blockcfg/town");
            ADD_FAILURE() << "no error, deflate " << deflate;
        } catch (const GridLoadError& e) {
            EXPECT_NE(std::string(e.what()).find("blockcfg/town"), std::string::npos) << e.what();
        }
    }
}

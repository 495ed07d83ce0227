// The block file as the static baker writes and reads it: the payload byte
// for byte, the read back into the baker's grid (committed only when the
// whole file was read), and the cross test with the run-time loader.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstring>
#include <string>

#include "ProjectDir.h"
#include "WorldFixture.h"
#include "engine/io/SafePath.h"
#include "engine/io/ZipArchive.h"
#include "engine/log/Log.h"
#include "grid/files/GridLoader.h"
#include "tools/world/common/BakeError.h"

using namespace worldtest;
using GridEditor::BakeError;
using GridEditor::GridCreator;

namespace {

// Each byte becomes two lowercase hex digits with single spaces between: {2, 0, 192} gives "02 00
// c0". Expected text joined from several literals therefore needs a trailing space on all but the
// last.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string s;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        s += fmt::format("{}{:02x}", i ? " " : "", bytes[i]);
    return s;
}

// A hand-set grid saving as "blockcfg/scene", with its block file payload.
struct SceneGrid : HandGrid {
    SceneGrid(int x, int z) : HandGrid(x, z, "scene") {}
    // The archive is built in memory and its entry unpacked again, so callers get the plain
    // payload without a file on disk.
    std::vector<std::uint8_t> Payload() const {
        const auto zip = GridCreator::BuildBlockFile(*creator->CubeArrayMap, creator->CreateConfig,
                                                     creator->CreateResult, "scene");
        return engine::Zip::ReadEntry(zip, "scene", "scene");
    }
};

// Packs an edited payload again, so that a case fails on its bytes or entry name and not on the
// archive format.
std::vector<std::uint8_t> Zip(const std::string& name, std::vector<std::uint8_t> payload) {
    return engine::Zip::Write({{name, std::move(payload), true}});
}

}  // namespace

// Pins the layout, so a change of field order or width shows here. The header is a two-byte
// version, then StartX, StartZ, Step and MaxHeightThatCanWalk as four-byte floats, then two counts
// of two bytes each. Values go low byte first: 1.5f is 0x3FC00000 and appears as 00 00 c0 3f.
TEST(BlockFile, TwoByOneGridByteForByte) {
    SceneGrid g(2, 1);
    g.creator->CreateConfig.StartX = 1.5f;
    g.creator->CreateConfig.StartZ = -2.0f;
    g.creator->CreateConfig.Step = 0.5f;
    g.creator->CreateConfig.MaxHeightThatCanWalk = 1.0f;
    Cube slab(1.234f, 0.5f);  // top stored as 123
    slab.SetTerrainType(Cube::TERRAIN_TYPE_WATER);
    slab.RegionID = 3;
    Cube mainland = Cube::CreateMainLand(2.0f);
    mainland.RegionID = 1;
    g.Column(0, 0) = {slab, mainland};
    // After the one-byte cube count, each cube takes seven bytes: mask, then top, thickness and
    // region in two bytes each. The slab's top is 123 (0x7b) and its bottom 50, so the file holds
    // their difference, 73 (0x49), and not the bottom itself.
    EXPECT_EQ(Hex(g.Payload()),
              "02 00 00 00 c0 3f 00 00 00 c0 00 00 00 3f 00 00 80 3f 02 00 01 00 "  // header
              "02 20 7b 00 49 00 03 00 02 c8 00 00 00 01 00 "                       // column (0, 0)
              "00");                                                                // column (1, 0): empty
}

// The header is 2 + 4 * 4 + 2 * 2 = 22 bytes. A 3 x 2 grid adds six zero count bytes; they can't
// be left out, because only a column's place in the file tells its x and z.
TEST(BlockFile, EmptyGridIsTheHeaderAloneAndAnEmptyColumnOneByte) {
    EXPECT_EQ(SceneGrid(0, 0).Payload().size(), 22u);
    EXPECT_EQ(SceneGrid(3, 2).Payload().size(), 22u + 6u);
}

TEST(BlockFile, SaveAndReadBackGiveTheSameGrid) {
    ProjectDir project;
    SceneGrid g(2, 2);
    g.creator->CreateConfig.Step = 0.25f;
    Cube a(5.678f, 1.2f);
    a.RegionID = 7;
    a.SetTerrainType(Cube::TERRAIN_TYPE_BRIDGE);
    g.Column(1, 0) = {Cube::CreateMainLand(0.0f), a};
    g.creator->SaveGrid();

    // Starts as 1 x 1 under the same save name, so a count of 2 afterwards must come from the
    // file.
    SceneGrid back(1, 1);
    back.creator->CreateConfig.WalkableAngle = 40;
    back.creator->ReadGrid();
    EXPECT_EQ(back.creator->CreateResult.GridCountX, 2);
    EXPECT_EQ(back.creator->CreateConfig.Step, 0.25f);
    EXPECT_EQ(back.creator->CreateConfig.WalkableAngle, 40);  // not in the file: kept
    ASSERT_EQ(back.Column(1, 0).size(), 2u);
    EXPECT_EQ(Cubes(back.Column(1, 0)), Cubes(g.Column(1, 0)));
    EXPECT_EQ(back.Column(1, 0)[1].RegionID, 7);
    EXPECT_FLOAT_EQ(back.Column(1, 0)[1].TopY(), 5.68f);  // (5.678 + 0.005) * 100 = 568.3
    EXPECT_FLOAT_EQ(back.Column(1, 0)[1].BottomY(), 1.2f);
    EXPECT_TRUE(back.Column(0, 0).empty());
}

// Byte 0 is the low byte of the version, so changing it turns 2 into 7 and leaves the rest of the
// payload alone.
TEST(BlockFile, VersionSevenReadsLikeVersionTwo) {
    SceneGrid g(1, 1);
    g.Column(0, 0) = {Cube(2.0f, 1.0f)};
    std::vector<std::uint8_t> payload = g.Payload();
    const auto two = GridCreator::ParseBlockFile(Zip("scene", payload), "scene", "scene");
    payload[0] = 7;
    const auto seven = GridCreator::ParseBlockFile(Zip("scene", payload), "scene", "scene");
    EXPECT_EQ(Cubes(seven.CubeArrayMap->at(0, 0)), Cubes(two.CubeArrayMap->at(0, 0)));
}

// A column's cube count is one byte, so 255 is the most it can hold; the low byte of 256 (0x100)
// is 0, which would read as an empty column. The old file survives only if the check comes before
// the write.
TEST(BlockFile, TooTallColumnIsRefusedBeforeTheFileIsTouched) {
    ProjectDir project;
    SceneGrid g(1, 1);
    project.Write(g.creator->SavePath, "old file");
    g.Column(0, 0).assign(256, Cube(1.0f, 0.5f));
    try {
        g.creator->SaveGrid();
        FAIL() << "saved a column of 256 cubes";
    } catch (const BakeError& e) {
        EXPECT_STREQ(e.what(), "cubeArrayLength != cubeArray.Length");
    }
    EXPECT_EQ(project.Read(g.creator->SavePath), "old file");
}

// Every unreadable file is an error naming it, and the grid, the settings
// and the counts stay as they were.
TEST(BlockFile, UnreadableFilesLeaveTheGridAsItWas) {
    SceneGrid good(1, 1);
    good.Column(0, 0) = {Cube(2.0f, 1.0f)};
    // One column with one cube gives 30 bytes: header 0-21, cube count 22, mask 23, top 24-25,
    // thickness 26-27, region 28-29. The offsets patched below rely on this.
    std::vector<std::uint8_t> payload = good.Payload();
    std::vector<std::uint8_t> truncated(payload.begin(), payload.end() - 3);
    std::vector<std::uint8_t> bottomAboveTop = payload;
    bottomAboveTop[27] = 0x01;  // thickness 0x0164 > top 200 (0x00C8)
    // The start is the baker's origin: NaN (or infinite) is refused by name.
    auto withFloat = [&](std::size_t at, std::uint32_t bits) {
        // Offset 2 is StartX and 6 is StartZ. Raw bits are copied in because a NaN's sign and low
        // bits are part of the case: 0xFFC00001 must still be reported as plain NaN.
        std::vector<std::uint8_t> p = payload;
        std::memcpy(p.data() + at, &bits, 4);
        return p;
    };
    // Each column needs at least its count byte, so counts this large can be refused from the
    // payload's length, before a grid is allocated.
    std::vector<std::uint8_t> huge = payload;
    huge[18] = huge[19] = huge[20] = huge[21] = 0xFF;  // 65535 x 65535 columns in a few bytes

    struct Case {
        const char* what;
        std::optional<std::vector<std::uint8_t>> file;  // none: no file at all
        std::string message;                            // part of the error
    };
    const std::vector<Case> cases = {
        {"missing", std::nullopt, "no such file"},
        {"not a zip", std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'z', 'i', 'p'}, "scene"},
        {"renamed without its entry", Zip("other", payload), "no entry named 'scene'"},
        {"truncated", Zip("scene", truncated), "scene"},
        {"bottom above top", Zip("scene", bottomAboveTop), "ushortBottomY > ushortTopY"},
        {"counts past the bytes", Zip("scene", huge), "cannot fit"},
        {"NaN StartX", Zip("scene", withFloat(2, 0x7FC00000u)), "scene: StartX NaN is not a finite number"},
        {"NaN StartZ", Zip("scene", withFloat(6, 0xFFC00001u)), "scene: StartZ NaN is not a finite number"},
        {"infinite StartX", Zip("scene", withFloat(2, 0xFF800000u)), "StartX -inf is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectDir project;
        // A fresh grid for each case, holding a cube unlike the payload's (9 over 8, not 2 over
        // 1), so that a read which committed too early would show.
        SceneGrid g(1, 1);
        g.creator->CreateConfig.Step = 0.75f;
        g.Column(0, 0) = {Cube(9.0f, 8.0f)};
        if (c.file) project.Write(g.creator->SavePath, std::string(c.file->begin(), c.file->end()));
        const GridCreator::Grid* before = g.creator->CubeArrayMap.get();
        try {
            g.creator->ReadGrid();
            ADD_FAILURE() << "read an unreadable file";
        } catch (const BakeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            if (c.message != "ushortBottomY > ushortTopY") {
                EXPECT_NE(std::string(e.what()).find("scene"), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(g.creator->CubeArrayMap.get(), before);
        EXPECT_EQ(Cubes(g.Column(0, 0)), (std::vector<C>{{900, 800, 0}}));
        EXPECT_EQ(g.creator->CreateConfig.Step, 0.75f);
        EXPECT_EQ(g.creator->CreateResult.GridCountX, 1);
    }
}

// Only the lowest cube of a column counts, mainland or not: tops 100, 100 and 250 are two distinct
// heights, hence "count = 2", followed by each height and its number of columns. The 5.0 top is
// ignored.
TEST(BlockFile, HistogramOfTheLowestTops) {
    SceneGrid g(3, 1);
    g.Column(0, 0) = {Cube(1.0f, 0.0f), Cube(5.0f, 4.0f)};
    g.Column(1, 0) = {Cube::CreateMainLand(1.0f)};
    g.Column(2, 0) = {Cube(2.5f, 2.0f)};
    engine::LogCapture log;
    g.creator->ParseBaseMap();
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"count = 2", "100\t2", "250\t1"}));
}

// A baked scene written by SaveGrid is what the run-time loader reads.
TEST(BlockFile, BakedSceneLoadsThroughTheStaticMapLoader) {
    ProjectDir project;
    // The ground's top is at 1.0 and the roof's underside at 3.5 - 0.1 = 3.4, a gap large enough
    // for both cubes to outlast the closed-space step.
    BakeScene s(R"({"name": "cross", "objects": [{"name": "terrain"},
        {"name": "ground", "parent": "terrain", "tag": "OutDoorGround",
         "colliders": [{"type": "box", "center": [1, 0.5, 0.75], "size": [2, 1, 1.5]}]},
        {"name": "roof", "parent": "terrain", "tag": "Bridge",
         "colliders": [{"type": "box", "center": [0.5, 3.5, 0.5], "size": [1, 0.2, 1]}]},
        {"name": "baker", "components": [{"type": "GridCreator"}]}]})");
    // Each step works on the grid the one before it left: closed cubes are merged before regions
    // are numbered, and saving comes last so that the file holds the region IDs compared below.
    s.creator->CreateGrid();
    s.creator->RemoveClosedSpace();
    s.creator->MakeRegion();
    s.creator->SaveGrid();
    const auto map = Brisel::GridLoader::ReadBlockFile(s.creator->SaveFile(), std::span<const int>());
    ASSERT_TRUE(map);
    const GridCreator::Grid& grid = *s.creator->CubeArrayMap;
    ASSERT_GT(grid.countX, 0);
    int compared = 0;
    for (int x = 0; x < grid.countX; ++x) {
        for (int z = 0; z < grid.countZ; ++z) {
            const auto& baked = grid.at(x, z);
            const auto loaded = map->GetCubeArray(x, z);
            ASSERT_EQ(loaded.size(), baked.size()) << x << ", " << z;
            for (std::size_t k = 0; k < baked.size(); ++k) {
                EXPECT_EQ(loaded[k].mask, baked[k].Mask);
                EXPECT_EQ(loaded[k].regionID, baked[k].RegionID);
                EXPECT_FLOAT_EQ(loaded[k].TopY(), baked[k].TopY());
                EXPECT_NEAR(loaded[k].BottomY(), baked[k].BottomY(), 1e-5);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, grid.countX * grid.countZ);  // two cubes under the roof
}

TEST(BlockFile, APathLeavingTheProjectFolderIsRefused) {
    ProjectDir project;
    SceneGrid g(1, 1);
    g.creator->SavePath = "Assets/StreamingAssets/blockcfg/../../../outside";
    EXPECT_THROW(g.creator->SaveGrid(), engine::UnsafePathError);
    // Reading must refuse the path too, and with UnsafePathError rather than the BakeError
    // expected for an unreadable file.
    EXPECT_THROW(g.creator->ReadGrid(), engine::UnsafePathError);
    EXPECT_FALSE(std::filesystem::exists(project.root.parent_path() / "outside"));
}

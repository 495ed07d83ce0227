// The reports the gridtool command prints, from a block file on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GridFixtures.h"
#include "grid/files/GridReport.h"

using namespace Brisel;
using gridtest::Mask;

// Expected counts follow from the two filled cells: three slabs in 3 x 2 cells leave 4 empty, and
// the heights run from the lowest bottom, 0, to the highest top, 4.
TEST(GridReport, DescribesTheMapAndACameraRay) {
    const auto dir = std::filesystem::temp_directory_path() / ("gridreport_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "blockcfg");
    auto m = BlockFile::Map::Make(3, 2, 0.5f, 0.87f);
    m.Column(0, 0) = {{Mask(6, GridCube::MASK_MAINLAND), 1, 0, 1}, {Mask(1), 4, 3.5f, 2}};
    m.Column(2, 1) = {{Mask(GridCube::TERRAIN_TYPE_WATER, GridCube::MASK_INVALID), 0.5f, 0, 1}};
    const auto path = dir / "blockcfg" / "village";
    {
        const auto zip = gridtest::BlockZip(m, "village");
        // The stream is a temporary, so it closes at the end of this statement and the bytes are
        // on disk before ReadBlockFile opens the path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
    }
    auto map = GridLoader::ReadBlockFile(path, {});
    EXPECT_EQ(DescribeStaticMap(*map),
              "step: 0.5\n"
              "maxHeightThatCanWalk: 0.87\n"
              "grid: 3 x 2 (6 cells, 4 empty)\n"
              "totalCubeCount: 3\n"
              "maxRegionCubeCount: 2\n"
              "mainland slabs: 1, invalid slabs: 1, tallest column: 2\n"
              "heights: 0 to 4\n"
              "terrain 1: 1 slabs\n"
              "terrain 2: 1 slabs\n"
              "terrain 6: 1 slabs\n");
    // Ownership moves to the scene here, so anything that needs `map` itself has to run earlier.
    GridScene scene(std::move(map));
    // The ray stops on the roof at 4, yet the text names the column's lowest slab, terrain 6. At x
    // = 0.75 it falls through empty cell (1,0).
    EXPECT_EQ(DescribeCameraRaycast(scene, engine::Vec3(0.25f, 10, 0.25f), engine::Vec3(0, -1, 0), 20),
              "hit (0.25, 4, 0.25) in cell [0,0], lowest slab [1,0] terrain 6\n");
    EXPECT_EQ(DescribeCameraRaycast(scene, engine::Vec3(0.75f, 10, 0.25f), engine::Vec3(0, -1, 0), 20),
              "miss\n");
    std::filesystem::remove_all(dir);
}

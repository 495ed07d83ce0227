#pragma once
// Helpers shared by the movement, jump and placement tests: a pool check
// around every test and one-shape collider archives.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GridFixtures.h"
#include "grid/files/ColliderFile.h"
#include "grid/model/CubeArray.h"
#include "engine/io/ZipArchive.h"

namespace gridtest {

// Every query must give back each pooled column and slab it took.
class PooledGridTest : public ::testing::Test {
protected:
    void SetUp() override { pools = PoolCounts(); }
    void TearDown() override {
        EXPECT_EQ(pools.OutstandingCubes(), 0);
        EXPECT_EQ(pools.OutstandingArrays(), 0);
    }
    PoolCounts pools;
    ColliderMapsReset shapes;
};

// A shape of countX x countZ cells of size step, anchored at the origin, each
// cell holding the same (bottom, top) slabs in the shape's height frame.
inline std::vector<std::uint8_t> ShapeBytes(std::uint16_t countX, std::uint16_t countZ, float step,
                                            std::vector<std::pair<float, float>> slabs) {
    auto s = Brisel::ColliderFile::Shape::Make(countX, countZ, step, 0, 0, 0);
    for (auto& column : s.columns)
        for (auto [bottom, top] : slabs)
            column.push_back({top, bottom});
    return Brisel::ColliderFile::Write(s);
}

// An archive holding that one shape.
inline std::vector<std::uint8_t> ShapeArchive(const std::string& name, std::uint16_t countX,
                                              std::uint16_t countZ, float step,
                                              std::vector<std::pair<float, float>> slabs) {
    return engine::Zip::Write({{name, ShapeBytes(countX, countZ, step, std::move(slabs)), true}});
}

}  // namespace gridtest

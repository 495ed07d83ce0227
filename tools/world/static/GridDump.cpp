/*
 * Builds one string from a creator's settings, counts and cubes through a const reference, so a
 * dump shows whatever the bake steps run so far have left in them.
 */
#include "tools/world/static/GridDump.h"

#include <set>

#include <fmt/format.h>

#include "tools/world/common/Text.h"
#include "tools/world/static/GridCreator.h"

namespace GridEditor {

namespace {

// Integer division and a zero-padded remainder keep the stored value exact, with no float
// rounding: 1205 gives 12.05 and 7 gives 0.07.
std::string Hundredths(unsigned value) {
    return fmt::format("{}.{:02}", value / 100, value % 100);
}

}  // namespace

std::string DumpGrid(const GridCreator& creator) {
    const GridCreator::Config& cfg = creator.CreateConfig;
    const GridCreator::Result& r = creator.CreateResult;
    std::string out =
        fmt::format("grid {} x {}, step {}, start ({}, {}), StartY {}, LenY {}, walk {}\n", r.GridCountX,
                    r.GridCountZ, Number(cfg.Step), Number(cfg.StartX), Number(cfg.StartZ), Number(r.StartY),
                    Number(r.LenY), Number(cfg.MaxHeightThatCanWalk));
    // A creator without a grid still gets the settings header, but no column titles or totals.
    if (!creator.CubeArrayMap) return out + "no grid\n";
    const GridCreator::Grid& grid = *creator.CubeArrayMap;
    out += "x z k top bottom mask terrain region\n";
    std::size_t cubes = 0;
    std::set<unsigned> regions;
    for (int x = 0; x < grid.countX; ++x) {
        for (int z = 0; z < grid.countZ; ++z) {
            const auto& column = grid.at(x, z);
            for (std::size_t k = 0; k < column.size(); ++k) {
                const GridCreator::GridCube& c = column[k];
                out += fmt::format("{} {} {} {} {} {} {} {}\n", x, z, k, Hundredths(c._ushortTopY),
                                   Hundredths(c._ushortBottomY), c.Mask, c.GetTerrainType(), c.RegionID);
                ++cubes;
                regions.insert(c.RegionID);
            }
        }
    }
    // MakeRegion numbers regions from 1, so an ID of 0 is not counted: IDs 0, 1 and 2 give 3 - 1 =
    // 2 regions.
    return out + fmt::format("cubes {}, regions {}\n", cubes, regions.size() - regions.count(0));
}

}  // namespace GridEditor

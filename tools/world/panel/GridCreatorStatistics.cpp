// Counts and the memory estimate of a grid, their log lines, and the memory
// report over every block file of the project.

#include <algorithm>
#include <exception>
#include <map>

#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "tools/world/common/BakeError.h"
#include "tools/world/common/ProjectFolder.h"
#include "tools/world/common/Text.h"
#include "tools/world/static/GridCreator.h"

namespace GridEditor {

using engine::Log;

namespace {

// Seven columns in the order StatisticsAllScene writes its rows. The commas inside the brackets
// are full-width ones, so they do not split a column.
constexpr const char* kReportHeader =
    "SceneName,Total Memory(单位：M),Terrain Area "
    "Memory(单位：M，由格子总面积决定。优化方式：减小XLen，ZLen),"
    "Valid Grid "
    "Memory(单位：M，由有效格子数量决定。优化方式：使用遮罩，只标记需要打阻挡的区域，tag：GridMask), "
    "Cube Memory(单位：M，由Cube数量决定。优化方式：减少场景的复杂度),GridCountX*GridCountZ,Step";
// In M. It only picks the colour of the total in the log; exactly 30 still counts as within the
// limit.
constexpr float kMemoryGuideline = 30.0f;

}  // namespace

// Gathers all counts in one pass over the columns, then derives the region figures from a table of
// cubes per region number. A null grid returns the default result.
GridCreator::Statistics GridCreator::statistics(const Grid* cubeArrayMap) {
    Statistics s;
    if (!cubeArrayMap) return s;
    std::map<int, int> regions;
    for (const auto& column : cubeArrayMap->columns) {
        // Columns without cubes are counted because the memory estimate subtracts them from the
        // cell total.
        if (column.empty()) ++s.EmptyGridCount;
        for (const GridCube& cube : column) {
            ++regions[cube.RegionID];
            if (cube.HaveMask(GridCube::MASK_MAINLAND)) ++s.MainLandCubeCount;
        }
        s.AllCubeCount += static_cast<int>(column.size());
    }
    s.RegionCount = static_cast<int>(regions.size());
    for (const auto& [region, count] : regions) {
        // Regions of 3, 5 and 40 cubes give a region count of 3, one small region and a maximum of
        // 40.
        if (count < 5) ++s.SmallRegionCount;
        s.CubeCountInMaxRegion = std::max(s.CubeCountInMaxRegion, count);
    }
    return s;
}

float GridCreator::toM(std::int64_t bytes) {
    return static_cast<float>(bytes) * (1.0f / 1048576.0f);
}

// The statistics must come from the same grid, since its empty columns are subtracted from this
// grid's cells.
GridCreator::MemoryStatistics GridCreator::evaluateMemoryStatistics(const Grid* cubeArrayMap,
                                                                    const Statistics& statistics) {
    // 64-bit products: a grid of 65535 x 65535 cells overflows 32 bits.
    const std::int64_t cells =
        cubeArrayMap ? static_cast<std::int64_t>(cubeArrayMap->countX) * cubeArrayMap->countZ : 0;
    MemoryStatistics m;
    // Charges 8 bytes per cell, 20 per cell that has cubes and 36 per cube. A 1000 x 1000 grid
    // with 200000 empty cells and 500000 cubes gives about 7.63, 15.26 and 17.17, together 40.05
    // M, which is above the guideline.
    m.MemoryTerrainArea = toM(cells * 8);
    m.MemoryValidGrid = toM((cells - statistics.EmptyGridCount) * 20);
    m.MemoryCube = toM(static_cast<std::int64_t>(statistics.AllCubeCount) * 36);
    m.MemoryTotal = m.MemoryTerrainArea + m.MemoryValidGrid + m.MemoryCube;
    return m;
}

// The memory figures are built from the counts, so the counts come first. Run this again after the
// grid changes, as both results are stored and not refreshed by themselves.
void GridCreator::DoStatistics() {
    StatisticsResult = statistics(CubeArrayMap.get());
    MemoryUsage = evaluateMemoryStatistics(CubeArrayMap.get(), StatisticsResult);
}

// Prints the stored figures without computing them, so DoStatistics has to run first.
void GridCreator::LogMemoryUsage() const {
    const char* totalColour = MemoryUsage.MemoryTotal <= kMemoryGuideline
                                  ? "Memory Usage. Total Memory : <color=#FFFF00>"
                                  : "Memory Usage. Total Memory : <color=#FF4040>";
    Log::Info(
        totalColour + Number(MemoryUsage.MemoryTotal) +
        " M</color> "
        "(总内存占用,<color=#FFFF00>标准大小是30M</color>，最好不要大于这个值。优化方式：参考下面的参数)");
    Log::Info("       Terrain Area Memory : <color=#FFFF00>" + Number(MemoryUsage.MemoryTerrainArea) +
              " M</color> (由格子总面积决定。优化方式：减小XLen，ZLen)");
    Log::Info("         Valid Grid Memory : <color=#FFFF00>" + Number(MemoryUsage.MemoryValidGrid) +
              " M</color> (由有效格子数量决定。优化方式：使用遮罩，只标记需要打阻挡的区域，tag：GridMask)");
    Log::Info("               Cube Memory : <color=#FFFF00>" + Number(MemoryUsage.MemoryCube) +
              " M</color> (由Cube数量决定。优化方式：减少场景的复杂度)");
}

// Works through the tool's own state: SavePath is pointed at each block file in turn, and ReadGrid
// and DoStatistics run as they do for the current scene. That is why the path is saved first and
// the scene is read again at the end.
void GridCreator::StatisticsAllScene() {
    const std::string savedPath = SavePath;
    std::exception_ptr failure;
    try {
        std::string report = std::string(kReportHeader) + "\n";
        const std::filesystem::path folder = ProjectFolder::Resolve(BlockCfgPath);
        // Listed in name order so that the report does not depend on the file
        // system's order.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = entry.path().filename().string();
            // Block files have no extension: "scene1" is listed, "scene1.bak" is not.
            if (name.find('.') == std::string::npos) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            // A file that fails is logged and gets no row, and the loop goes on with the next one.
            try {
                SavePath = BlockCfgPath + name;
                ReadGrid();
                DoStatistics();
                // The row is added only after both calls succeed, so it does not mix in figures
                // left from the previous file.
                report += name + "," + Number(MemoryUsage.MemoryTotal) + "," +
                          Number(MemoryUsage.MemoryTerrainArea) + "," + Number(MemoryUsage.MemoryValidGrid) +
                          "," + Number(MemoryUsage.MemoryCube) + "," +
                          std::to_string(CreateResult.GridCountX) + "*" +
                          std::to_string(CreateResult.GridCountZ) + "," + Number(CreateConfig.Step) + "\n";
            } catch (const std::exception& e) {
                Log::Error(name + ", " + e.what());
            }
        }
        const std::filesystem::path reportFile = ProjectFolder::Resolve(kReportFile);
        // The report is written once, after the loop, so a failure while listing the folder leaves
        // an earlier report as it was.
        engine::WriteFileAtomic(reportFile, report);
        Log::Info("已统计完成，参见文件：" +
                  std::filesystem::absolute(reportFile).lexically_normal().string());
    } catch (const std::exception&) {
        // Kept rather than rethrown here, so that the path and grid below are restored first.
        failure = std::current_exception();
    }
    // The tool goes back to the current scene's file whatever happened above;
    // a failure of the report itself is raised only after that.
    SavePath = savedPath;
    try {
        ReadGrid();
        DoStatistics();
    } catch (...) {
        // When both the report and this reload fail, the report's failure is the one raised; the
        // reload's own error is passed on only if nothing failed before it.
        if (!failure) throw;
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace GridEditor

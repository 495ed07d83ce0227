// The block file of the static grid baker: the save, the read back into the
// baker's grid and the histogram of the ground heights. The payload format
// is the grid's own (grid/files/BlockFile); this file only maps the baker's
// cubes onto it.

#include <cmath>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "engine/io/AtomicFile.h"
#include "engine/io/ZipArchive.h"
#include "engine/log/Log.h"
#include "grid/files/BlockFile.h"
#include "tools/world/common/BakeError.h"
#include "tools/world/common/FileBytes.h"
#include "tools/world/common/ProjectFolder.h"
#include "tools/world/static/GridCreator.h"

namespace GridEditor {

namespace {

constexpr const char* kTooManyCubes = "cubeArrayLength != cubeArray.Length";
// The most cells a block file read back may have: what a scene description
// may ask the baker for. Beyond it the column arrays alone would take
// gigabytes, however few bytes the file has.
constexpr std::size_t kMaxReadCells = 4096u * 4096u;

// The last part of a path as the entry name: what follows the last '/'.
std::string EntryName(const std::string& savePath) {
    const std::size_t slash = savePath.find_last_of('/');
    return slash == std::string::npos ? savePath : savePath.substr(slash + 1);
}

}  // namespace

std::uint16_t GridCreator::GetUshortFromFloat(float value) {
    return Brisel::BlockFile::EncodeHeight(value);
}

float GridCreator::GetFloatFromUshort(std::uint16_t value) {
    return static_cast<float>(value) / 100.0f;
}

void GridCreator::WriteUShort(Brisel::ByteWriter& bw, std::uint16_t value) {
    bw.WriteUInt16(value);
}

std::uint16_t GridCreator::ReadUShort(Brisel::ByteReader& br) {
    return br.ReadUInt16();
}

std::filesystem::path GridCreator::SaveFile() const {
    return ProjectFolder::Resolve(SavePath);
}

std::vector<std::uint8_t> GridCreator::BuildBlockFile(const Grid& grid, const Config& config,
                                                      const Result& result, const std::string& entryName) {
    if (grid.countX != result.GridCountX || grid.countZ != result.GridCountZ)
        throw BakeError("the grid is " + std::to_string(grid.countX) + " x " + std::to_string(grid.countZ) +
                        " but its counts say " + std::to_string(result.GridCountX) + " x " +
                        std::to_string(result.GridCountZ));
    Brisel::BlockFile::Map map = Brisel::BlockFile::Map::Make(result.GridCountX, result.GridCountZ,
                                                              config.Step, config.MaxHeightThatCanWalk);
    map.header.version = VERSION;
    map.header.startX = config.StartX;
    map.header.startZ = config.StartZ;
    for (int x = 0; x < grid.countX; ++x) {
        for (int z = 0; z < grid.countZ; ++z) {
            const std::vector<GridCube>& column = grid.at(x, z);
            if (column.size() > Brisel::BlockFile::MAX_SLABS_PER_COLUMN) throw BakeError(kTooManyCubes);
            std::vector<Brisel::BlockFile::Slab>& out = map.Column(x, z);
            out.reserve(column.size());
            for (const GridCube& cube : column)
                out.push_back({cube.Mask, cube.TopY(), cube.BottomY(), cube.RegionID});
        }
    }
    std::vector<engine::Zip::Entry> entries;
    entries.push_back({entryName, Brisel::BlockFile::Write(map), true});
    return engine::Zip::Write(entries);
}

void GridCreator::SaveGrid() {
    if (!CubeArrayMap) throw BakeError("SaveGrid: no grid has been baked or read");
    // The whole archive is made in memory first and then replaces the old
    // file in one step, so a failure leaves the old file as it was.
    const std::vector<std::uint8_t> bytes =
        BuildBlockFile(*CubeArrayMap, CreateConfig, CreateResult, EntryName(SavePath));
    engine::WriteFileAtomic(SaveFile(), bytes);
}

GridCreator::BlockFileContent GridCreator::ParseBlockFile(std::span<const std::uint8_t> zipBytes,
                                                          const std::string& entryName,
                                                          const std::string& fileName) {
    std::vector<std::uint8_t> payload;
    try {
        auto archive = engine::Zip::Archive::FromView(zipBytes, fileName);
        const std::optional<std::size_t> index = archive->FindEntry(entryName);
        if (!index) throw BakeError(fileName + ": the archive has no entry named '" + entryName + "'");
        payload = archive->ReadEntry(*index);
    } catch (const engine::Zip::Error& e) {
        throw BakeError(e.what());
    }
    Brisel::ByteReader br(payload, fileName);
    BlockFileContent content;
    try {
        const Brisel::BlockFile::Header h = Brisel::BlockFile::ReadHeader(br);
        // The run-time reader skips the start; the baker takes it back as
        // the origin of its grid, where a NaN would spoil every position.
        for (const auto& [field, value] : {std::pair{"StartX", h.startX}, std::pair{"StartZ", h.startZ}})
            if (!std::isfinite(value))
                throw BakeError(fmt::format("{}: {} {} is not a finite number", fileName, field,
                                            std::isnan(value) ? "NaN" : fmt::format("{}", value)));
        content.StartX = h.startX;
        content.StartZ = h.startZ;
        content.Step = h.step;
        content.MaxHeightThatCanWalk = h.maxHeightThatCanWalk;
        content.GridCountX = h.gridCountX;
        content.GridCountZ = h.gridCountZ;
        if (static_cast<std::size_t>(h.gridCountX) * h.gridCountZ > kMaxReadCells)
            throw BakeError(fileName + ": " + std::to_string(h.gridCountX) + " x " +
                            std::to_string(h.gridCountZ) + " cells are more than the tool reads (" +
                            std::to_string(kMaxReadCells) + ")");
        auto grid = std::make_unique<Grid>(h.gridCountX, h.gridCountZ);
        for (int x = 0; x < h.gridCountX; ++x) {
            for (int z = 0; z < h.gridCountZ; ++z) {
                const std::uint8_t n = br.ReadByte();
                if (static_cast<std::size_t>(n) * Brisel::BlockFile::SLAB_RECORD_SIZE > br.Remaining())
                    throw Brisel::GridLoadError(fileName + ": a column of " + std::to_string(n) +
                                                " cubes runs past the end of the file");
                std::vector<GridCube>& column = grid->at(x, z);
                column.reserve(n);
                for (int k = 0; k < n; ++k) {
                    const Brisel::BlockFile::SlabRecord r = Brisel::BlockFile::ReadSlab(br);
                    GridCube cube =
                        GridCube::CreateFromRead(r.top, static_cast<std::uint16_t>(r.top - r.thickness));
                    cube.Mask = r.mask;
                    cube.RegionID = r.regionID;
                    column.push_back(cube);
                }
            }
        }
        content.CubeArrayMap = std::move(grid);
    } catch (const Brisel::GridLoadError& e) {
        throw BakeError(e.what());
    }
    return content;
}

void GridCreator::ReadGrid() {
    const std::filesystem::path file = SaveFile();
    const std::vector<std::uint8_t> bytes = ReadToolFile(file);
    BlockFileContent content = ParseBlockFile(bytes, EntryName(SavePath), file.string());
    CreateConfig.StartX = content.StartX;
    CreateConfig.StartZ = content.StartZ;
    CreateConfig.Step = content.Step;
    CreateConfig.MaxHeightThatCanWalk = content.MaxHeightThatCanWalk;
    CreateResult.GridCountX = content.GridCountX;
    CreateResult.GridCountZ = content.GridCountZ;
    CubeArrayMap = std::move(content.CubeArrayMap);
}

void GridCreator::ParseBaseMap() {
    std::map<int, int> counts;
    if (CubeArrayMap) {
        for (const auto& column : CubeArrayMap->columns) {
            if (column.empty()) continue;
            const float top = column.front().TopY();
            if (!(top > -10.0f)) continue;
            ++counts[static_cast<int>(top * 100.0f)];
        }
    }
    engine::Log::Info("count = " + std::to_string(counts.size()));
    for (const auto& [key, count] : counts)
        engine::Log::Info(std::to_string(key) + "\t" + std::to_string(count));
}

}  // namespace GridEditor

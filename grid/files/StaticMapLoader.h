#pragma once
// Reads a block file entry into a StaticMap, cut into slices of columns so
// that a large map is read over several frames. The scene's hit-type table
// is applied to the slab masks while reading.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/tasks/Task.h"
#include "grid/files/BlockFile.h"
#include "grid/files/ByteReader.h"
#include "grid/model/StaticMap.h"

namespace Brisel {

class StaticMapLoader {
public:
    explicit StaticMapLoader(int pieceX);

    // A frame-sliced task: reads the entry from br (at offset 0, bytes kept
    // alive by the caller) and sets the result when it completes. Errors
    // (GridLoadError) end the task.
    engine::Task LoadStaticMap(ByteReader br, std::vector<int> hitTypeArray);

    // The same without pauses, for tools and tests.
    std::unique_ptr<StaticMap> LoadNow(ByteReader br, std::span<const int> hitTypeArray);

    // One unsigned 16-bit height in hundredths, as a height.
    static float ReadUShortFromFloat(ByteReader& br) { return BlockFile::ReadUShortFromFloat(br); }

    // The result, empty until the reading has completed.
    StaticMap* GetResult() const { return staticMap.get(); }
    std::unique_ptr<StaticMap> TakeResult() { return std::move(staticMap); }

    // Stepping interface under the task: Begin reads the header; each
    // ReadSlice reads columns up to the next pause and returns true when it
    // paused, false when the map is complete (and the result set).
    void Begin(ByteReader& br, std::span<const int> hitTypeArray);
    bool ReadSlice(ByteReader& br);

    int pieceX;                            // Slices the reading is cut into (at least 1).
    std::unique_ptr<StaticMap> staticMap;  // The result.

private:
    std::array<int, 16> hitTypes_{};      // Hit type per terrain type.
    BlockFile::Header header_;            // The header read.
    std::vector<GridCube> cubes_;         // Slabs read so far, column after column.
    std::vector<std::uint32_t> offsets_;  // Column starts.
    int maxRegionCubeCount_ = 0;          // Slabs of region 1 so far.
    int totalCubeCount_ = 0;              // Slabs so far.
    int sliceLength_ = 5;                 // Columns per frame.
    int nextX_ = 0;                       // Next column x.
};

}  // namespace Brisel
